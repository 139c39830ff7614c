"""The real Spotlark as a Wayland client of a headless GNOME Shell with its extension, one case a
run (`program_test.py CASE SPOTLARK`):

- enlarge: after a rest and a move past the threshold the arrow shows with its tip on the
  pointer and the cursor hidden (in the pixels the screen shows, cursor included); when the
  pointer stops it shrinks into the tip and the cursor comes back; kill -9 of Spotlark while
  the arrow shows brings the cursor back and drops the overlay;
- ring, crosshair: the ring is drawn whole and centred on the pointer with the cursor visible
  inside it, where it was revealed and after moving on, and shrinks into the pointer;
- flash: the flash shortcut in Spotlark's preferences, pressed as keys, flashes the arrow at
  the resting pointer with the cursor hidden; a combination missing one of its modifiers does
  not;
- top_bar: with no tray, Spotlark's icon shows in the top bar and serves as the tray: no window
  opens at the start, even for a moment; a click on it (made as the pointer arrives, the
  enlarged arrow showing) opens the panel right under it, where it stays, as a popup with the
  keyboard: Escape, a click on another window, on the desktop or on the top bar's clock, and a
  second click on the icon close it, for good; a right click opens the menu there. Started
  again, Spotlark opens its panel as an ordinary window, larger than the popup by the frame the
  popup has not."""

import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_session import (Hold, overlay_anchor_offset, reveal_and_stop,  # noqa: E402
                             shrinks_into_pointer, spotlark_on_shell, wait_until)
from top_bar_case import check_top_bar  # noqa: E402

# Half the cursor's size, so a cursor left showing would stick out of the arrow's picture.
ARROW = {"cursorOverlay.style": "enlarge", "cursorOverlay.scale": 0.5}
ARROW_WIDTH = 8
# Around the pointer, wider than the cursor.
AREA = (-8, -8, 48, 48)
# 30 points at the default size, 300 %.
RING = 90
# Control-Option-Command-F, as Settings records it, and its keys (X keysyms).
FLASH_SHORTCUT = {"shortcut.showCursor": json.dumps({"carbonKeyCode": 3, "carbonModifiers": 6400})}
CONTROL, ALT, SUPER, KEY_F = 0xffe3, 0xffe9, 0xffeb, 0x66


def tip(rect):
    return rect[0], rect[1]


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


def cursor_pixels(shell, state):
    """How many pixels around the pointer, outside the overlay (with a margin for the wiggle),
    differ between the screen with and without the cursor. Inside, the two ways of reading the
    screen may draw the overlay's picture a little differently."""
    x, y = round(state["x"]) + AREA[0], round(state["y"]) + AREA[1]
    width, height = AREA[2], AREA[3]
    with_cursor = shell.capture(x, y, width, height, with_cursor=True)
    without = shell.capture(x, y, width, height, with_cursor=False)
    left, top, right, bottom = (0, 0, -1, -1)
    if state.get("overlayVisible"):
        ox, oy, ow, oh = state["overlay"]
        left, top, right, bottom = ox - x - 4, oy - y - 4, ox - x + ow + 4, oy - y + oh + 4
    return sum(with_cursor[row][column] != without[row][column]
               for row in range(height) for column in range(width)
               if not (left <= column <= right and top <= row <= bottom))


def held_cursor_pixels(hold):
    """The cursor's pixels around the pointer, counted from the first frame after one where the
    overlay showed with the cursor hidden; None where it did not. A shot of the whole screen
    stalls the Shell long enough to end the overlay, but only after the frame it shows, and a
    cursor shown again by then would count."""
    state = hold.held()
    if state is None or state["pointerVisible"]:
        return None
    return cursor_pixels(hold.shell, state)


def at_rest(state):
    return not state.get("overlayVisible") and state["pointerVisible"]


def check_enlarge(shell, remote, spotlark):
    with Hold(shell, remote) as hold:
        state = wait_until(lambda: hold.held(settle=True), 30, "the overlay shown")
        # The arrow's tip, its picture's top-left corner, on the pointer.
        dx, dy = overlay_anchor_offset(state, tip)
        assert -1 <= dx <= 1 and -1 <= dy <= 1, f"arrow {dx, dy} away from the tip"
        wait_until(lambda: held_cursor_pixels(hold) == 0, 30, "the cursor hidden under the arrow")
    # The pointer stops: the arrow goes and the cursor comes back, in the pixels too.
    wait_until(lambda: at_rest(shell.state()), 30, "the overlay gone and the cursor shown")
    assert cursor_pixels(shell, shell.state()) > 20, "no cursor once the pointer stopped"
    # Shrinking, it stays on the tip where the pointer stopped.
    reveal_and_stop(remote, 5, 0)
    shrinks_into_pointer(shell, tip, ARROW_WIDTH)
    wait_until(lambda: at_rest(shell.state()), 30, "the cursor shown after the shrink")

    # kill -9 while the arrow shows and the pointer keeps moving.
    with Hold(shell, remote) as hold:
        wait_until(lambda: (lambda s: s and not s["pointerVisible"])(hold.held()), 30,
                   "the overlay shown again")
        os.kill(spotlark.process.pid, signal.SIGKILL)
        spotlark.process.wait()
        wait_until(lambda: at_rest(shell.state()), 30,
                   "the overlay dropped and the cursor back after kill -9")
    assert cursor_pixels(shell, shell.state()) > 20, "no cursor after kill -9"


class RingLook:
    """The ring in a shot of the screen with the cursor, against the desktop shot before it
    showed: the box of what is drawn there, and the cursor's pixels in the ring's hole, between
    the centre dot of the crosshair and its ticks."""

    REACH = RING // 2 + 12
    HOLE = (8, 22)
    DRAWN = 40

    def __init__(self, shell, region):
        self.shell = shell
        self.region = region
        self.desktop = shell.capture(*region, with_cursor=False)
        self.last = None

    def __call__(self, hold):
        """(state, box, cursor pixels) once the ring shows at its resting size (faded in)."""
        held = hold.held(settle=True, shoot=self._shoot)
        if not held:
            return None
        state, (left, top, shot) = held
        side = len(shot)
        drawn = [(left + column, top + row) for row in range(side) for column in range(side)
                 if self._drawn(shot[row][column], left + column, top + row)]
        if not drawn:
            return None
        xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
        box = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
        low, high = self.HOLE
        cursor = sum(low ** 2 <= (x - state["x"]) ** 2 + (y - state["y"]) ** 2 <= high ** 2
                     for x, y in drawn)
        self.last = (state, box, cursor)
        return self.last if all(abs(side - RING) <= 3 for side in box[2:]) else None

    def _shoot(self, state):
        left, top = round(state["x"]) - self.REACH, round(state["y"]) - self.REACH
        side = 2 * self.REACH
        return left, top, self.shell.capture(left, top, side, side, with_cursor=True)

    def _drawn(self, pixel, x, y):
        desktop = self.desktop[y - self.region[1]][x - self.region[0]]
        return max(abs(a - b) for a, b in zip(pixel[:3], desktop[:3])) > self.DRAWN


def check_ring(shell, remote, spotlark):
    # The desktop wherever the ring can show: from the start (250, 690), revealed 150 to the
    # right (and back and forth again where it went too soon) and moved on 150 to the right and
    # 30 down.
    look = RingLook(shell, (180, 625, 600, 170))
    with Hold(shell, remote) as hold:
        # Revealed, then moved on.
        for move in (None, (30, 5, 1)):
            if move:
                hold.move_on(*move)
            try:
                state, box, cursor = wait_until(lambda: look(hold), 30, "the ring drawn whole")
            except AssertionError:
                raise AssertionError(f"the ring seen last: {look.last}") from None
            cx, cy = centre(box)
            assert abs(cx - state["x"]) <= 1.5 and abs(cy - state["y"]) <= 1.5, \
                f"ring {box} around the pointer at {state['x'], state['y']}"
            assert state["pointerVisible"] and cursor > 20, \
                f"{cursor} pixels of the cursor inside the ring"
    wait_until(lambda: at_rest(shell.state()), 30, "the ring gone")
    # Shrinking, it stays centred on the pointer where it stopped.
    reveal_and_stop(remote, -5, 0)
    shrinks_into_pointer(shell, centre, RING)
    assert at_rest(shell.state())


def press(remote, keys):
    for key in keys:
        remote.key(key, True)
    for key in reversed(keys):
        remote.key(key, False)


def flash_seen(shell, remote):
    """The state once the flash shows; the shortcut is pressed again while Spotlark may still be
    binding it as it starts."""
    press(remote, (CONTROL, ALT, SUPER, KEY_F))
    deadline = time.monotonic() + 1.0
    while time.monotonic() < deadline:
        state = shell.state()
        if state.get("overlayVisible"):
            return state
        time.sleep(0.02)
    return None


def check_flash(shell, remote, spotlark):
    # The pointer has not moved since Spotlark started: nothing but the shortcut shows the arrow.
    state = wait_until(lambda: flash_seen(shell, remote), 20, "the flash")
    x, y = state["x"], state["y"]
    # The pulse around the tip, with the cursor hidden throughout.
    widths = []
    while state.get("overlayVisible") and len(widths) < 1000:
        assert (state["x"], state["y"]) == (x, y), "the pointer moved"
        dx, dy = overlay_anchor_offset(state, tip)
        assert abs(dx) <= 1 and abs(dy) <= 1, f"the flashed arrow {state['overlay']} off the tip"
        assert not state["pointerVisible"], "the flashed arrow left the cursor shown"
        widths.append(state["overlay"][2])
        if len(widths) > 20 and state["overlay"][2] == ARROW_WIDTH:
            break
        state = shell.state()
    assert max(widths) > ARROW_WIDTH * 1.2 and min(widths) < ARROW_WIDTH * 0.8, \
        f"no pulse: {widths[::10]}"
    wait_until(lambda: (lambda s: s.get("overlayVisible") and s["overlay"][2] == ARROW_WIDTH)(
        shell.state()), what="the pulse over")
    assert cursor_pixels(shell, shell.state()) == 0, \
        "the cursor shows in the pixels under the flash"
    wait_until(lambda: at_rest(shell.state()), 20, "the flash over")
    assert cursor_pixels(shell, shell.state()) > 20, "no cursor after the flash"

    for missing in (CONTROL, ALT, SUPER):
        press(remote, [key for key in (CONTROL, ALT, SUPER, KEY_F) if key != missing])
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        assert not shell.state().get("overlayVisible"), "a combination short of a modifier flashed"
        time.sleep(0.05)


# Where the pointer rests as each case starts: in the lower half of the screen, away from the
# top bar and from where the Shell puts new windows (the top left on GNOME Shell 43, the middle on
# 48).
CASES = {
    "enlarge": (ARROW, (300, 700), check_enlarge),
    "ring": ({"cursorOverlay.style": "ring"}, (250, 690), check_ring),
    "crosshair": ({"cursorOverlay.style": "crosshairRing"}, (250, 690), check_ring),
    "flash": (dict(ARROW, **FLASH_SHORTCUT), (1000, 700), check_flash),
    "top_bar": ({}, (700, 700), check_top_bar),
}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(CASES)} SPOTLARK")
    case, binary = sys.argv[1:]
    preferences, start, check = CASES[case]
    with spotlark_on_shell(binary, preferences, start) as (shell, remote, spotlark):
        check(shell, remote, spotlark)
    print(f"program test ({case}) passed")


if __name__ == "__main__":
    main()
