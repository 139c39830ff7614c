"""The real program with a stored flash shortcut (Control-Option-Command-F): pressing it flashes
the overlay at the pointer, holding it flashes once, and a combination another client holds is
refused without harm."""

import json
import subprocess
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spotlark_program import Desktop, Program, wait_until  # noqa: E402

SHORTCUT = {"shortcut.showCursor": json.dumps({"carbonKeyCode": 3, "carbonModifiers": 6400})}
KEYS = "ctrl+alt+super+f"

# Holds the combination the way another program would, until its standard input closes.
GRABBER = """
import sys
from Xlib import X, XK, display
d = display.Display()
root = d.screen().root
code = d.keysym_to_keycode(XK.string_to_keysym("f"))
for extra in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
    root.grab_key(code, X.ControlMask | X.Mod1Mask | X.Mod4Mask | extra, True,
                  X.GrabModeAsync, X.GrabModeAsync)
d.sync()
print("grabbed", flush=True)
sys.stdin.read()
"""


def xdotool(desktop, *args):
    subprocess.run(["xdotool", *args], env=desktop.env, check=True)


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        program = Program(desktop, binary, preferences=SHORTCUT)
        program.warp_to(400, 300)
        program.start()
        assert program.overlay() is None

        xdotool(desktop, "key", KEYS)
        program.wait_for_overlay()
        wait_until(lambda: program.overlay() == (400, 300, 48, 72), what="the pulse to end")
        program.wait_for_no_overlay()

        # Held for 5 s: a single flash holds 3 s, so the overlay is gone before the keys are
        # released; a flash per auto-repeat would keep it up until 3 s after the last repeat.
        xdotool(desktop, "keydown", KEYS)
        pressed_at = time.monotonic()
        program.wait_for_overlay()
        time.sleep(max(0.0, pressed_at + 4.5 - time.monotonic()))
        shown_while_held = program.overlay()
        xdotool(desktop, "keyup", KEYS)
        assert shown_while_held is None, "holding the keys flashed more than once"
        assert program.terminate() == 0

        grabber = desktop.spawn(["/usr/bin/python3", "-c", GRABBER], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE)
        assert grabber.stdout.readline().strip() == b"grabbed"
        program = Program(desktop, binary, preferences=SHORTCUT).start()
        xdotool(desktop, "key", KEYS)
        time.sleep(2.0)
        assert program.overlay() is None, "a combination another client holds does not flash"
        assert program.process.poll() is None, "the refusal did not end the program"
        assert program.terminate() == 0
        grabber.stdin.close()
    print("flash shortcut test passed")


if __name__ == "__main__":
    main(sys.argv[1])
