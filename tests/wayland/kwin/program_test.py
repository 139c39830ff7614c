"""The real Spotlark as a Wayland client of a headless KWin with its effect: it loads the effect
itself, the enlarged arrow appears with its tip on the pointer after a rest and a move past the
threshold and the cursor is hidden under it, both go when the pointer stops, and kill -9 of
Spotlark brings the cursor back."""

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


def start_spotlark(session, binary):
    config = session.path("spotlark-config")
    os.makedirs(os.path.join(config, "spotlark"))
    with open(os.path.join(config, "spotlark", "preferences.json"), "w") as file:
        json.dump(PREFERENCES, file)
    env = dict(session.env, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="wayland",
               XDG_CURRENT_DESKTOP="KDE")
    return session.spawn([binary], env=env, stdout=subprocess.DEVNULL, stderr=None)


def drawn_box(session, x, y):
    """Where anything is drawn just around the tip at (x, y): the screen is black but for the
    overlay and Spotlark's panel, which KWin places lower down."""
    found = capture(session).box_of(lambda c: max(c) > 40, (x - 30, y - 30, x + 40, y + 25))
    return found[0] if found else None


def travel(pointer, steps, dx):
    for _ in range(steps):
        pointer.move_by(dx, 0)
        time.sleep(0.01)


def reveal(session, pointer, x, y):
    pointer.move_to(x, y)
    time.sleep(1.0)  # a rest
    travel(pointer, 30, 5)
    x += 150
    wait_until(session.cursor_hidden, what="the cursor hidden under the arrow")
    return x, y


def main():
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} EFFECT_FOLDER FAKE_INPUT_CLIENT SPOTLARK")
    effects, fake_input, binary = sys.argv[1:]
    if not effects or not os.path.exists(fake_input):
        raise Skip("the KWin effect or the fake input client was not built")
    with KWinSession(effects, fake_input) as session:
        session.load_effect("spotlarkprobe")
        pointer = FakeInput(session)
        pointer.move_to(300, 200)
        spotlark = start_spotlark(session, binary)
        wait_until(lambda: session.effects_interface().isEffectLoaded("spotlark"),
                   what="Spotlark to load its effect")

        x, y = reveal(session, pointer, 300, 200)
        # The arrow's tip, its picture's top-left corner, on the pointer as it keeps moving.
        travel(pointer, 10, 2)
        x += 20
        box = wait_until(lambda: drawn_box(session, x, y), what="the arrow drawn")
        assert x <= box[0] <= x + 3 and y <= box[1] <= y + 3, f"arrow at {box}, pointer {x, y}"

        # The pointer stops: the arrow goes and the cursor comes back.
        wait_until(lambda: not session.cursor_hidden(), timeout=20, what="the cursor shown")
        wait_until(lambda: drawn_box(session, x, y) is None, what="the arrow gone")

        # kill -9 while the arrow shows: the cursor comes back, the overlay goes.
        reveal(session, pointer, x, y)
        spotlark.send_signal(signal.SIGKILL)
        spotlark.wait()
        wait_until(lambda: not session.cursor_hidden(), what="the cursor after kill -9")
        session.check_running()
    print("program test passed")


if __name__ == "__main__":
    run_test(main)
