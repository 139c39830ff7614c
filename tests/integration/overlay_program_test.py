"""The real program under Xvfb, driven with XTest like a mouse: the arrow appears on the pointer's
tip at the right X11 geometry, follows it, goes away after the pointer stops, the store holds the
five settings with their JSON types, and the cursor is visible again after SIGTERM."""

import signal
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spotlark_program import Desktop, Program, wait_until  # noqa: E402


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        # Seen the welcome window before: this test is about the overlay alone.
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        program.warp_to(100, 400)
        program.start()

        stored = program.preferences()
        assert stored == {
            "cursorOverlay.isEnabled": True, "cursorOverlay.scale": 3,
            "cursorOverlay.style": "enlarge", "cursorOverlay.movementThreshold": 350,
            "cursorOverlay.cooldownDuration": 15, "welcome.hasShownWelcome": True}, stored
        for key, kind in [("cursorOverlay.isEnabled", bool), ("cursorOverlay.style", str)]:
            assert isinstance(stored[key], kind), (key, stored[key])
        for key in ["cursorOverlay.scale", "cursorOverlay.movementThreshold",
                    "cursorOverlay.cooldownDuration"]:
            assert type(stored[key]) in (int, float), (key, stored[key])

        assert program.overlay() is None, "nothing shows before the pointer moves"
        assert not program.is_cursor_hidden()

        # 400 points of travel after start (a first launch counts as rested).
        geometry = program.reveal()
        assert program.pointer() == (500, 400), program.pointer()
        # The arrow's window hangs from the tip: engine frame (500, 328, 48, 72).
        assert geometry == (500, 400, 48, 72), geometry
        for _ in range(5):
            program.move_by(10, -6)
            time.sleep(0.02)
        wait_until(lambda: program.overlay() == (550, 370, 48, 72), 5, "the overlay to follow")
        with program.jiggling():
            wait_until(program.is_cursor_hidden, what="the cursor to hide under the arrow")

        program.wait_for_no_overlay(timeout=5)
        wait_until(lambda: not program.is_cursor_hidden(), what="the cursor to come back")

        # A second reveal needs a rest of the cooldown; then SIGTERM while it is shown.
        time.sleep(15.2)
        program.reveal()
        with program.jiggling():
            wait_until(program.is_cursor_hidden, what="the cursor to hide again")
            assert program.terminate(signal.SIGTERM) == 0
        assert not program.is_cursor_hidden(), "the cursor is visible after SIGTERM"
        assert program.preferences()["cursorOverlay.isEnabled"] is True
    print("overlay program test passed")


if __name__ == "__main__":
    main(sys.argv[1])
