"""A tray that appears after Spotlark, as at a login where the desktop's panel starts after its
autostart programs: Spotlark opens its panel as the window "Spotlark" at first, and moves into
the tray as soon as one appears, closing that window. Both kinds of tray: a StatusNotifierItem
host (a StatusNotifierWatcher mocked on the session bus, registering its host after its name)
and an XEmbed tray (trayer)."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import (PANEL, Desktop, Program, viewable, wait_for_no_window,  # noqa: E402
                         wait_for_window, wait_until, xdotool)
from tray_sni_test import WATCHER, gdbus, registered_items, start_watcher  # noqa: E402
from tray_xembed_test import docked_icon  # noqa: E402


def start_in_window_mode(desktop, binary):
    program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
    program.start()
    wait_for_window(program, PANEL)
    assert "no system tray" in program.log(), program.log()
    return program


def status_notifier_host(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("session")
        program = start_in_window_mode(desktop, binary)

        start_watcher(desktop)
        # A real watcher announces its host when the host registers.
        gdbus(desktop, "-d", WATCHER, "-o", "/StatusNotifierWatcher", "-m",
              "org.freedesktop.DBus.Mock.EmitSignal", WATCHER, "StatusNotifierHostRegistered",
              "", "@av []")
        items = wait_until(lambda: registered_items(desktop), 20, "the item to register")
        assert len(items) == 1, items
        wait_for_no_window(program, PANEL)

        # The icon now opens the panel, as a popup beside the click.
        program.warp_to(700, 12)
        gdbus(desktop, "-d", items[0], "-o", "/StatusNotifierItem", "-m",
              "org.kde.StatusNotifierItem.Activate", "700", "12")
        px, py, pw, ph = wait_for_window(program, PANEL)
        assert py == 16, (px, py, pw, ph)
        xdotool(program, "key", "Escape")
        wait_for_no_window(program, PANEL)
        assert program.terminate() == 0
    print("a late StatusNotifierItem host takes the icon")


def xembed_tray(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        program = start_in_window_mode(desktop, binary)

        desktop.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                       "--height", "24", "--SetDockType", "true"],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ix, iy, iw, ih = wait_until(lambda: docked_icon(program), 20, "the icon in the tray")
        wait_for_no_window(program, PANEL)

        xdotool(program, "mousemove", ix + iw // 2, iy + ih // 2)
        xdotool(program, "click", "1")
        px, py, pw, ph = wait_for_window(program, PANEL)
        assert iy + ih <= py <= iy + ih + 10, (px, py, ix, iy)
        xdotool(program, "key", "Escape")
        wait_for_no_window(program, PANEL)
        assert viewable(program, PANEL) is None
        assert program.terminate() == 0
    print("a late XEmbed tray takes the icon")


def main(binary):
    status_notifier_host(binary)
    xembed_tray(binary)
    print("tray late test passed")


if __name__ == "__main__":
    main(sys.argv[1])
