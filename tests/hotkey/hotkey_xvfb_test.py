"""The global shortcut against a real X server: stored in a preferences file, pressed with
xdotool, held down, pressed with the lock keys on, cleared, and taken by another client."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, Lines, wait_until  # noqa: E402

from Xlib import X, XK, display as xdisplay  # noqa: E402

COMBINATION = "ctrl+alt+super+f"
QUIET = 1.5  # seconds without output that count as "nothing more came"
NUM_LOCK_LED = 1 << 1


def xdotool(desktop, *args):
    subprocess.run(["xdotool", *args], env=desktop.env, check=True)


def presses(lines):
    return [line for line in lines if line == "pressed"]


def main(driver):
    with Desktop() as desktop:
        desktop.start_xvfb()
        preferences = os.path.join(desktop.tmp, "preferences.json")
        with open(preferences, "w") as f:
            json.dump({"shortcut.showCursor": '{"carbonKeyCode":3,"carbonModifiers":6400}'}, f)

        process = desktop.spawn([driver, preferences], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE)
        out = Lines(process.stdout)

        def command(text):
            process.stdin.write((text + "\n").encode())
            process.stdin.flush()
            return out.expect(r"^registered ")

        out.expect(r"^ready registered true$")

        # One press, one line.
        xdotool(desktop, "key", COMBINATION)
        out.expect(r"^pressed$")
        assert presses(out.drain(QUIET)) == [], "a single press fired more than once"

        # Other modifiers are another combination.
        xdotool(desktop, "key", "ctrl+alt+f")
        assert presses(out.drain(QUIET)) == [], "fired without Super"

        # With Num Lock, then Caps Lock, on.
        x = xdisplay.Display(desktop.env["DISPLAY"])
        xdotool(desktop, "key", "Num_Lock")
        wait_until(lambda: x.get_keyboard_control().led_mask & NUM_LOCK_LED, what="Num Lock on")
        xdotool(desktop, "key", COMBINATION)
        out.expect(r"^pressed$")
        assert presses(out.drain(QUIET)) == [], "fired twice with Num Lock on"
        xdotool(desktop, "key", "Num_Lock")
        wait_until(lambda: not x.get_keyboard_control().led_mask & NUM_LOCK_LED,
                   what="Num Lock off")
        xdotool(desktop, "key", "Caps_Lock")
        xdotool(desktop, "key", COMBINATION)
        out.expect(r"^pressed$")
        xdotool(desktop, "key", "Caps_Lock")
        assert presses(out.drain(QUIET)) == [], "fired twice with Caps Lock on"

        # Held past the auto-repeat delay (660 ms): still one.
        xdotool(desktop, "keydown", COMBINATION)
        out.expect(r"^pressed$")
        xdotool(desktop, "sleep", "1.5", "keyup", COMBINATION)
        assert presses(out.drain(QUIET)) == [], "auto-repeat fired again"
        # And the next real press after the hold fires again.
        xdotool(desktop, "key", COMBINATION)
        out.expect(r"^pressed$")

        # Cleared through the facility: the key is gone from the file and presses do nothing.
        assert command("clear") == "registered false"
        xdotool(desktop, "key", COMBINATION)
        assert presses(out.drain(QUIET)) == [], "fired after the shortcut was cleared"

        def stored_keys():
            with open(preferences) as f:
                return json.load(f).keys()
        wait_until(lambda: "shortcut.showCursor" not in stored_keys(), what="the key removed")

        # Another client holds Control-Option-Command-G (G is X key code 42) first.
        other = xdisplay.Display(desktop.env["DISPLAY"])
        g = other.keysym_to_keycode(XK.string_to_keysym("g"))
        held = X.ControlMask | X.Mod1Mask | X.Mod4Mask
        for lock in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
            other.screen().root.grab_key(g, held | lock, True, X.GrabModeAsync, X.GrabModeAsync)
        other.sync()
        assert command("set 5 6400") == "registered false"
        xdotool(desktop, "key", "ctrl+alt+super+g")
        assert presses(out.drain(QUIET)) == [], "fired for a combination another client holds"
        assert process.poll() is None, "the driver died after a refused grab"

        # Once the other client is gone, recording it again takes it.
        other.close()
        assert command("set 5 6400") == "registered true"
        xdotool(desktop, "key", "ctrl+alt+super+g")
        out.expect(r"^pressed$")

        process.stdin.write(b"quit\n")
        process.stdin.flush()
        assert process.wait(10) == 0
        x.close()
    print("hotkey_xvfb: all checks passed")


if __name__ == "__main__":
    main(sys.argv[1])
