"""With an XEmbed tray (trayer) on the desktop: Spotlark's icon docks, a left click opens the
"Spotlark" panel right below the icon, Escape closes it, a click on the icon while it is open
closes it too, and a right click shows the menu."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import (PANEL, Desktop, Program, all_windows, viewable,  # noqa: E402
                         wait_for_no_window, wait_for_window, wait_until, xdotool)

from Xlib import X  # noqa: E402


def tray_owner(program):
    selection = program.x.intern_atom("_NET_SYSTEM_TRAY_S0")
    return program.x.get_selection_owner(selection) != X.NONE


def docked_icon(program):
    """Root geometry of Spotlark's icon window inside the tray."""
    x = program.x
    root = x.screen().root
    for window in all_windows(x):
        try:
            wm_class = window.get_wm_class() or ()
            if not any("spotlark" in part.lower() for part in wm_class):
                continue
            if window.query_tree().parent == root:
                continue
            if window.get_attributes().map_state != X.IsViewable:
                continue
            geometry = window.get_geometry()
            origin = window.translate_coords(root, 0, 0)
            return -origin.x, -origin.y, geometry.width, geometry.height
        except Exception:
            continue
    return None


def popup_menu_open(program):
    """Whether one of Spotlark's popup windows other than the panel (its menu) is shown."""
    for window in program.x.screen().root.query_tree().children:
        try:
            attributes = window.get_attributes()
            if attributes.map_state != X.IsViewable or not attributes.override_redirect:
                continue
            wm_class = window.get_wm_class() or ()
            if "spotlark" in wm_class and window.get_wm_name() != PANEL:
                return True
        except Exception:
            continue
    return False


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                       "--height", "24", "--SetDockType", "true"],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        wait_until(lambda: tray_owner(program), 20, "the tray to take its selection")
        program.start()

        icon = wait_until(lambda: docked_icon(program), 20, "the icon in the tray")
        ix, iy, iw, ih = icon
        assert iy + ih <= 30, f"the tray is at the top: {icon}"
        assert viewable(program, PANEL) is None, "the panel waits for a click"
        assert "no system tray" not in program.log()

        centre = (ix + iw // 2, iy + ih // 2)
        xdotool(program, "mousemove", *centre)
        xdotool(program, "click", "1")
        px, py, pw, ph = wait_for_window(program, PANEL)
        assert iy + ih <= py <= iy + ih + 10, f"panel {px, py} below the icon {icon}"
        assert px <= centre[0] <= px + pw or px + pw == 1280, (px, pw, icon)
        assert 0 <= px and px + pw <= 1280 and py + ph <= 800, "inside the screen"

        xdotool(program, "key", "Escape")
        wait_for_no_window(program, PANEL)

        # A click on the icon opens it; another closes it.
        xdotool(program, "click", "1")
        wait_for_window(program, PANEL)
        time.sleep(0.3)
        xdotool(program, "mousemove", *centre)
        xdotool(program, "click", "1")
        wait_for_no_window(program, PANEL)
        time.sleep(0.5)
        assert viewable(program, PANEL) is None, "the closing click did not open it again"

        xdotool(program, "click", "3")
        wait_until(lambda: popup_menu_open(program), 10, "the tray menu")
        xdotool(program, "key", "Escape")
        wait_until(lambda: not popup_menu_open(program), 10, "the tray menu to close")
        assert program.terminate() == 0
    print("tray xembed test passed")


if __name__ == "__main__":
    main(sys.argv[1])
