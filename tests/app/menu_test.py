"""The real program's menu, chosen from the tray as a desktop panel does it (a StatusNotifierItem
host mocked on the session bus; items clicked through com.canonical.dbusmenu): Quit while the
welcome window is still open leaves the welcome flag unset, so the window returns at the next
start; Show Introduction opens it after it was seen; About, Settings… and Check for Updates…
open their windows; Quit ends Spotlark in order, with the cursor shown."""

import os
import sys

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging"))
from app_desktop import (WELCOME, Desktop, Program, close_window, viewable,  # noqa: E402
                         wait_for_no_window, wait_for_window, wait_until)
from tray_menu import TrayHost  # noqa: E402

FLAG = "welcome.hasShownWelcome"


def choose(tray, label):
    """Clicks the tray menu's item `label` of the latest registered icon, as the panel showing
    the menu does."""

    def item():
        try:
            service = tray.items()[-1]
            icon = tray.bus.get_object(service, "/StatusNotifierItem")
            path = icon.Get("org.kde.StatusNotifierItem", "Menu",
                            dbus_interface=dbus.PROPERTIES_IFACE)
            menu = dbus.Interface(tray.bus.get_object(service, path), "com.canonical.dbusmenu")
            _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
        except (IndexError, dbus.DBusException):
            return None
        pending = [layout]
        while pending:
            identifier, properties, children = pending.pop()
            if properties.get("label") == label and properties.get("enabled", True):
                return menu, int(identifier)
            pending.extend(children)
        return None

    menu, identifier = wait_until(item, what=f"the item {label!r}")
    menu.Event(identifier, "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))


def start(desktop, binary, preferences=None):
    program = Program(desktop, binary, preferences=preferences)
    program.start()
    return program


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("session")
        tray = TrayHost(desktop)

        # First start: the welcome window is open when the user quits.
        program = start(desktop, binary)
        wait_for_window(program, WELCOME)
        choose(tray, "Quit")
        assert program.process.wait(10) == 0
        assert FLAG not in program.preferences(), program.preferences()

        # So it comes back; closing it is what records it as seen.
        program = start(desktop, binary)
        wait_for_window(program, WELCOME)
        close_window(program, WELCOME)
        wait_for_no_window(program, WELCOME)
        wait_until(lambda: program.preferences().get(FLAG) is True, what="the flag")

        choose(tray, "Show Introduction")
        wait_for_window(program, WELCOME)
        close_window(program, WELCOME)
        wait_for_no_window(program, WELCOME)

        choose(tray, "About Spotlark")
        wait_for_window(program, "About Spotlark")
        close_window(program, "About Spotlark")

        choose(tray, "Settings…")
        wait_for_window(program, "Spotlark Settings")
        close_window(program, "Spotlark Settings")

        choose(tray, "Check for Updates…")
        wait_until(lambda: viewable(program, "Software Update") or
                   viewable(program, "Update Error"), 20, "the update check's window")

        # Quit with the enlarged arrow shown and the real cursor hidden: the orderly end
        # shows the cursor again.
        program.reveal()
        with program.jiggling():
            wait_until(program.is_cursor_hidden, 10, "the cursor to be hidden")
            choose(tray, "Quit")
            assert program.process.wait(10) == 0
        assert not program.is_cursor_hidden()
    print("menu test passed")


if __name__ == "__main__":
    main(sys.argv[1])
