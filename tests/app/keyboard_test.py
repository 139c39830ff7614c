"""The panel with the keyboard alone, driven by real key events (xdotool on a private Xvfb) and
watched as assistive technology watches it (AT-SPI): Tab reaches every control, the arrow keys
move the style picker and the sliders, and each change is stored."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import (PANEL, Desktop, accessible_nodes,  # noqa: E402
                         start_accessible_program, viewable, wait_until, xdotool)

CONTROLS = {("check box", "Enabled"), ("button", "Menu"), ("slider", "Size"),
            ("slider", "Movement Threshold"), ("slider", "Reappear Cooldown")}
# The style picker is one stop, as a group of radio buttons is: Tab reaches its chosen segment
# and the arrow keys choose another.
SEGMENTS = ("Enlarge", "Ring", "Crosshair", "Halo")


def main(binary):
    with Desktop() as desktop:
        program = start_accessible_program(desktop, binary)
        xdotool(program, "search", "--onlyvisible", "--name", f"^{PANEL}$", "windowfocus",
                "--sync")

        nodes = accessible_nodes(desktop)
        wait_until(nodes, 20, "spotlark on the accessibility bus")
        import pyatspi

        def focused():
            for node in nodes() or []:
                if node.getState().contains(pyatspi.STATE_FOCUSED) and node.name:
                    role = node.getRoleName()
                    kind = next((k for k in ("check box", "slider", "button") if k in role), role)
                    return kind, node.name
            return None

        def key(name, then):
            xdotool(program, "key", name)
            return wait_until(then, 10, f"{name} to take effect")

        start = wait_until(focused, 10, "the first control to have the keyboard")
        assert start == ("check box", "Enabled"), start

        # Tab goes round every control and comes back to the first.
        reached = [start]
        for _ in range(30):
            before = reached[-1]
            now = key("Tab", lambda: (lambda f: f if f and f != before else None)(focused()))
            if now == start:
                break
            reached.append(now)
        interactive = {(kind, name) for kind, name in reached if name != "More information"}
        assert CONTROLS <= interactive, (sorted(CONTROLS - interactive), reached)
        assert sum(1 for _, name in reached if name in SEGMENTS) == 1, reached
        assert sum(1 for _, name in reached if name == "More information") == 2, reached

        def tab_to(target):
            for _ in range(30):
                if focused() == target:
                    return
                current = focused()
                key("Tab", lambda: focused() != current)
            raise AssertionError(f"Tab never reached {target}")

        preferences = program.preferences
        tab_to(next(stop for stop in reached if stop[1] == "Enlarge"))
        key("Right", lambda: preferences().get("cursorOverlay.style") == "ring")
        key("Right", lambda: preferences().get("cursorOverlay.style") == "crosshairRing")
        key("Left", lambda: preferences().get("cursorOverlay.style") == "ring")

        tab_to(("slider", "Movement Threshold"))
        key("Right", lambda: preferences().get("cursorOverlay.movementThreshold") == 450)
        key("Left", lambda: preferences().get("cursorOverlay.movementThreshold") == 350)
        tab_to(("slider", "Reappear Cooldown"))
        key("Left", lambda: preferences().get("cursorOverlay.cooldownDuration") == 10)
        tab_to(("slider", "Size"))
        key("Right", lambda: round(preferences().get("cursorOverlay.scale") * 100) == 301)

        # Space on the switch turns Spotlark off; Escape leaves the window open.
        tab_to(("check box", "Enabled"))
        key("space", lambda: preferences().get("cursorOverlay.isEnabled") is False)
        xdotool(program, "key", "Escape")
        time.sleep(1)
        assert viewable(program, PANEL), "Escape closed the only way in"
        assert program.terminate() == 0
    print("keyboard test passed")


if __name__ == "__main__":
    main(sys.argv[1])
