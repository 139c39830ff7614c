"""The panel as assistive technology sees it (AT-SPI on a private session bus): every control
has its name, the sliders speak in the values the panel shows (350 for "350px", read out as
"350 px"), the menu button opens its menu through its action, and driving the switch and a
slider through AT-SPI changes the stored settings."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import (Desktop, accessible_nodes, do_action,  # noqa: E402
                         start_accessible_program, wait_until, xdotool)
from tray_xembed_test import popup_menu_open  # noqa: E402


def main(binary):
    with Desktop() as desktop:
        program = start_accessible_program(desktop, binary)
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
            any(e[0] in role and name == e[1] for role, name in c) for e in expected)
            else None)(controls()), 20, "the panel's controls")
        for segment in ["Enlarge", "Ring", "Crosshair", "Halo"]:
            assert any(name == segment and role in ("check box", "radio button", "toggle button")
                       for role, name in found), segment
        unnamed = [role for (role, name) in found
                   if not name and role in ("check box", "slider", "push button",
                                            "toggle button")]
        assert not unnamed, unnamed

        # The values a listener hears are the panel's, not the sliders' step numbers.
        sliders = {name: node for (role, name), node in found.items() if role == "slider"}
        for name, value, low, high, step in [("Size", 300, 100, 500, 1),
                                             ("Movement Threshold", 350, 50, 750, 100),
                                             ("Reappear Cooldown", 15, 0, 60, 5)]:
            reading = sliders[name].queryValue()
            assert (reading.currentValue, reading.minimumValue, reading.maximumValue,
                    reading.minimumIncrement) == (value, low, high, step), (
                name, reading.currentValue, reading.minimumValue, reading.maximumValue,
                reading.minimumIncrement)
        threshold = sliders["Movement Threshold"]
        threshold.queryValue().currentValue = 750
        wait_until(lambda: program.preferences().get("cursorOverlay.movementThreshold") == 750,
                   what="the threshold to be stored")
        wait_until(lambda: threshold.queryValue().currentValue == 750, what="750 read back")

        # The menu button opens its menu through its action, as a screen reader or switch
        # user opens it.
        menu_button = next(node for (role, name), node in found.items()
                           if "button" in role and name == "Menu")
        do_action(menu_button, "showMenu", "ShowMenu", "press", "Press")
        wait_until(lambda: popup_menu_open(program), 10, "the panel's menu")
        xdotool(program, "key", "Escape")
        wait_until(lambda: not popup_menu_open(program), 10, "the menu to close")
        switch = next(node for (role, name), node in found.items()
                      if role == "check box" and name == "Enabled")
        do_action(switch, "toggle", "press", "Toggle", "Press")
        wait_until(lambda: program.preferences().get("cursorOverlay.isEnabled") is False,
                   what="the switch to disable Spotlark")
        assert program.terminate() == 0
    print("accessibility test passed")


if __name__ == "__main__":
    main(sys.argv[1])
