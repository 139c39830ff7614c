"""The panel as assistive technology sees it (AT-SPI on a private session bus): every control
has its name, and driving the switch and a slider through AT-SPI changes the stored settings."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import (PANEL, Desktop, Program, accessible_nodes,  # noqa: E402
                         start_accessibility_bus, wait_for_window, wait_until)


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("session")
        start_accessibility_bus(desktop)
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        program.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        program.start()
        wait_for_window(program, PANEL)

        nodes = accessible_nodes(desktop)
        wait_until(nodes, 20, "spotlark on the accessibility bus")

        def controls():
            found = {}
            for node in nodes() or []:
                found.setdefault((node.getRoleName(), node.name), node)
            return found

        expected = [("check box", "Enabled"), ("slider", "Size"),
                    ("slider", "Movement Threshold"), ("slider", "Reappear Cooldown"),
                    ("button", "Menu"), ("button", "More information")]
        found = wait_until(lambda: (lambda c: c if all(
            any(role.endswith(e[0]) and name == e[1] for role, name in c) for e in expected)
            else None)(controls()), 20, "the panel's controls")
        for segment in ["Enlarge", "Ring", "Crosshair", "Halo"]:
            assert any(name == segment and role in ("check box", "radio button", "toggle button")
                       for role, name in found), segment
        unnamed = [role for (role, name) in found
                   if not name and role in ("check box", "slider", "push button",
                                            "toggle button")]
        assert not unnamed, unnamed

        threshold = next(node for (role, name), node in found.items()
                         if role == "slider" and name == "Movement Threshold")
        threshold.queryValue().currentValue = 7
        wait_until(lambda: program.preferences().get("cursorOverlay.movementThreshold") == 750,
                   what="the threshold to be stored")
        switch = next(node for (role, name), node in found.items()
                      if role == "check box" and name == "Enabled")
        action = switch.queryAction()
        names = [action.getName(index) for index in range(action.nActions)]
        chosen = next((names.index(name) for name in ("toggle", "press", "Toggle", "Press")
                       if name in names), None)
        assert chosen is not None, names
        assert action.doAction(chosen), names
        wait_until(lambda: program.preferences().get("cursorOverlay.isEnabled") is False,
                   what="the switch to disable Spotlark")
        assert program.terminate() == 0
    print("accessibility test passed")


if __name__ == "__main__":
    main(sys.argv[1])
