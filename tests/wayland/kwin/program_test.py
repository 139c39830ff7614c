"""The real Spotlark as a Wayland client of a headless KWin with its effect, one case a run:

- enlarge: Spotlark loads the effect itself, the enlarged arrow appears with its tip on the
  pointer after a rest and a move past the threshold and the cursor is hidden under it, both go
  when the pointer stops, and kill -9 of Spotlark brings the cursor back;
- ring: the ring appears centred on the pointer and stays centred as it moves, the cursor
  visible inside it, and goes when the pointer stops;
- flash: the stored flash shortcut, pressed through fake input, flashes the arrow at the
  resting pointer; another combination does not."""

import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fake_input import FakeInput  # noqa: E402
from frames import capture  # noqa: E402
from kwin_session import KWinSession, Skip, run_test, wait_until  # noqa: E402

PREFERENCES = {
    "welcome.hasShownWelcome": True,
    "cursorOverlay.movementThreshold": 100,
    "cursorOverlay.cooldownDuration": 0.5,
    "cursorOverlay.style": "enlarge",
}
# Control-Option-Command-F, as Settings records it
FLASH_SHORTCUT = {"shortcut.showCursor": json.dumps({"carbonKeyCode": 3, "carbonModifiers": 6400})}
# Linux key codes
CONTROL, ALT, SUPER, KEY_F = 29, 56, 125, 33
RING_SIZE = 90
JIGGLE = 4


def start_spotlark(session, binary, preferences):
    config = session.path("spotlark-config")
    os.makedirs(os.path.join(config, "spotlark"))
    with open(os.path.join(config, "spotlark", "preferences.json"), "w") as file:
        json.dump(dict(PREFERENCES, **preferences), file)
    env = dict(session.env, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="wayland",
               XDG_CURRENT_DESKTOP="KDE")
    return session.spawn([binary], env=env, stdout=subprocess.DEVNULL, stderr=None)


def drawn_box(session, region):
    """Where anything but the cursor is drawn within `region` (left, top, right, bottom): the
    screen is black but for the overlay and Spotlark's panel, which KWin places about the middle
    of the screen, right of and below every region the cases look at. (KWin 6's frames show the
    cursor, KWin 5.27's do not.)"""
    frame = capture(session)
    found = frame.box_of(lambda c: max(c) > 40, region, leaving_out=frame.cursor)
    return found[0] if found else None


def arrow_box(session, x, y):
    return drawn_box(session, (x - 30, y - 30, x + 40, y + 25))


def ring_box(session, x, y):
    reach = RING_SIZE  # room for the ring at twice its size, as it pulses
    return drawn_box(session, (x - reach, y - reach, x + reach, y + reach))


def travel(pointer, steps, dx):
    for _ in range(steps):
        pointer.move_by(dx, 0)
        time.sleep(0.01)


def reveal(session, pointer, x, y, shown):
    """A rest, then a move past the threshold; returns the pointer's new position once `shown`
    says the overlay is there."""
    pointer.move_to(x, y)
    time.sleep(1.0)  # a rest
    travel(pointer, 30, 5)
    x += 150
    wait_until(lambda: shown(x, y), what="the overlay revealed")
    return x, y


def press(pointer, *keys):
    for key in keys:
        pointer.key(key, True)
    for key in reversed(keys):
        pointer.key(key, False)


def check_enlarge(session, pointer, spotlark, x, y):
    x, y = reveal(session, pointer, x, y, lambda x, y: session.cursor_hidden())
    # The arrow's tip, its picture's top-left corner, on the pointer as it keeps moving.
    travel(pointer, 10, 2)
    x += 20
    box = wait_until(lambda: arrow_box(session, x, y), what="the arrow drawn")
    assert x <= box[0] <= x + 3 and y <= box[1] <= y + 3, f"arrow at {box}, pointer {x, y}"

    # The pointer stops: the arrow goes and the cursor comes back.
    wait_until(lambda: not session.cursor_hidden(), timeout=20, what="the cursor shown")
    wait_until(lambda: arrow_box(session, x, y) is None, what="the arrow gone")

    # kill -9 while the arrow shows: the cursor comes back, the overlay goes.
    reveal(session, pointer, x, y, lambda x, y: session.cursor_hidden())
    spotlark.send_signal(signal.SIGKILL)
    spotlark.wait()
    wait_until(lambda: not session.cursor_hidden(), what="the cursor after kill -9")


def whole_ring(session, x, y):
    """The ring's box near (x, y) when it is drawn at its own size; None while it is not drawn
    or still growing or pulsing."""
    box = ring_box(session, x, y)
    if not box:
        return None
    left, top, right, bottom = box
    if not all(RING_SIZE - 4 <= side <= RING_SIZE + 2 for side in (right - left, bottom - top)):
        return None
    return box


def held_ring(session, pointer, x, y):
    """The ring drawn centred on a pointer kept moving between (x, y) and (x + JIGGLE, y), which
    holds the ring up while the screen is read."""
    pointer.start_sweep(20, 2, JIGGLE)  # steps well within the overlay's hide delay
    try:
        box = wait_until(lambda: whole_ring(session, x, y), timeout=1.8,
                         what=f"the ring whole around {x, y}")
    finally:
        pointer.finish_sweep()
    left, top, right, bottom = box
    centre = ((left + right) / 2, (top + bottom) / 2)
    assert abs(centre[0] - (x + JIGGLE / 2)) <= JIGGLE / 2 + 1 and abs(centre[1] - y) <= 1, \
        f"ring {box} centred at {centre}, pointer {x, y}"
    return box


def check_ring(session, pointer, spotlark, x, y):
    time.sleep(1.0)  # a rest
    # Revealed by a move past the threshold, then moved on; held up by motion each time, as the
    # ring shrinks away soon after the pointer stops.
    for steps in (30, 6):
        travel(pointer, steps, 5)
        x += 5 * steps
        held_ring(session, pointer, x, y)
        assert not session.cursor_hidden(), "the ring hid the cursor it surrounds"
    wait_until(lambda: ring_box(session, x, y) is None, what="the ring gone")


def check_flash(session, pointer, spotlark, x, y):
    # The pointer has not moved since Spotlark started: nothing but the shortcut shows the arrow.
    time.sleep(1.0)  # Spotlark binds its shortcut as it starts
    press(pointer, CONTROL, ALT, KEY_F)
    time.sleep(1.5)
    assert arrow_box(session, x, y) is None, "a combination without Super flashed"
    press(pointer, CONTROL, ALT, SUPER, KEY_F)
    wait_until(lambda: arrow_box(session, x, y), what="the flash")
    assert session.cursor_hidden(), "the flashed arrow left the cursor shown"

    def settled():  # the pulse over: the arrow's tip on the pointer
        found = arrow_box(session, x, y)
        return found if found and x <= found[0] <= x + 3 and y <= found[1] <= y + 3 else None
    wait_until(settled, what="the flashed arrow's tip on the pointer")
    wait_until(lambda: arrow_box(session, x, y) is None, what="the flash over")
    wait_until(lambda: not session.cursor_hidden(), what="the cursor after the flash")


CASES = {
    "enlarge": ({}, (200, 150), check_enlarge),
    "ring": ({"cursorOverlay.style": "ring"}, (100, 110), check_ring),
    "flash": (FLASH_SHORTCUT, (200, 150), check_flash),
}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in CASES:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(CASES)} EFFECT_FOLDER FAKE_INPUT_CLIENT "
                 "SPOTLARK")
    case, effects, fake_input, binary = sys.argv[1:]
    if not effects or not os.path.exists(fake_input):
        raise Skip("the KWin effect or the fake input client was not built")
    preferences, start, check = CASES[case]
    with KWinSession(effects, fake_input) as session:
        session.load_effect("spotlarkprobe")
        pointer = FakeInput(session)
        pointer.move_to(*start)
        spotlark = start_spotlark(session, binary, preferences)
        wait_until(lambda: session.effects_interface().isEffectLoaded("spotlark"),
                   what="Spotlark to load its effect")
        check(session, pointer, spotlark, *start)
        session.check_running()
    print(f"program test ({case}) passed")


if __name__ == "__main__":
    run_test(main)
