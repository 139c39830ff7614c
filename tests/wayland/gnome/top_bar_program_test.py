"""The real program's side of the top-bar icon, against a stand-in for the GNOME Shell extension
on a private session bus: where no tray exists Spotlark asks the extension for the icon (again
whenever the extension comes back), a click on the icon opens the panel under it and closes it
again, a right click opens the menu there, calls from anyone but the extension are refused, and
the icon goes once a tray appears. On Xvfb, since only the extension is stood in for."""

import math
import os
import sys

from gi.repository import Gio, GLib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "app"))
from app_desktop import PANEL, Desktop, Program, all_windows, viewable  # noqa: E402
from tray_sni_test import WATCHER, gdbus, start_watcher  # noqa: E402
from Xlib import X  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "support"))
from gnome_shell import wait_until  # noqa: E402

APP_ID = os.environ["SPOTLARK_APP_ID"]
PLUGIN_NAME = "example.spotlark.CompositorBridge"
PLUGIN_PATH = "/example/spotlark/CompositorBridge"
TOP_BAR_XML = """<node><interface name="example.spotlark.TopBarIndicator1">
  <method name="SetShown"><arg type="b" direction="in"/></method>
</interface></node>"""
ICON = (600.0, 0.0, 40.0, 32.0)


class PluginStandIn:
    """The extension's top-bar interface, recording who asked for the icon."""

    def __init__(self, address):
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.requests = []
        node = Gio.DBusNodeInfo.new_for_xml(TOP_BAR_XML)
        self.connection.register_object(PLUGIN_PATH, node.interfaces[0], self._called, None, None)

    def _called(self, connection, sender, path, interface, method, parameters, invocation):
        self.requests.append((sender, parameters.unpack()[0]))
        invocation.return_value(None)

    def bus(self, method, *args):
        signature = "(" + "s" * len(args) + ("u" if method == "RequestName" else "") + ")"
        values = args + ((4,) if method == "RequestName" else ())
        return self.connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", method,
                                         GLib.Variant(signature, values), None,
                                         Gio.DBusCallFlags.NONE, -1, None).unpack()[0]

    def click(self, method, rect=ICON, connection=None):
        (connection or self.connection).call_sync(
            APP_ID, "/example/spotlark/Indicator", "example.spotlark.Indicator1", method,
            GLib.Variant("(dddd)", rect), None, Gio.DBusCallFlags.NONE, 20000, None)


def refusal(plugin, method, rect, connection=None):
    try:
        plugin.click(method, rect, connection)
    except GLib.Error as error:
        return Gio.DBusError.get_remote_error(error)
    return None


def menu_at(program, x, y):
    """Whether a mapped window has its top-left corner at (x, y): the popup menu."""
    for window in all_windows(program.x):
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
            origin = window.translate_coords(program.x.screen().root, 0, 0)
            if (-origin.x, -origin.y) == (x, y) and window.get_wm_name() != PANEL:
                return True
        except Exception:
            continue
    return False


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        address = desktop.start_bus("session")
        plugin = PluginStandIn(address)
        assert plugin.bus("RequestName", PLUGIN_NAME) == 1
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        program.start()

        # No tray here: the panel opens as a window, and the extension is asked for the icon.
        sender, shown = wait_until(lambda: plugin.requests and plugin.requests[-1],
                                   what="SetShown from Spotlark")
        assert shown is True and sender == plugin.bus("GetNameOwner", APP_ID), sender
        wait_until(lambda: viewable(program, PANEL), what="the panel at start")

        # A stranger's click changes nothing.
        stranger = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        for method in ("ShowPanel", "ShowMenu"):
            assert refusal(plugin, method, ICON, stranger) == \
                "org.freedesktop.DBus.Error.AccessDenied", method
        # Nor does a rectangle no icon has.
        for rect in [(math.nan, 0, 40, 32), (600, 0, -1, 32), (600, 0, 40, math.inf)]:
            assert refusal(plugin, "ShowPanel", rect) == \
                "org.freedesktop.DBus.Error.InvalidArgs", rect
        assert viewable(program, PANEL) and not menu_at(program, 600, 32)

        # Clicks toggle the panel; open, it hangs under the icon.
        plugin.click("ShowPanel")
        wait_until(lambda: viewable(program, PANEL) is None, what="the panel closed")
        plugin.click("ShowPanel")
        x, y, width, height = wait_until(lambda: viewable(program, PANEL), what="the panel")
        assert y >= 32 and x < 640 and x + width > 600, (x, y, width, height)

        plugin.click("ShowMenu")
        wait_until(lambda: menu_at(program, 600, 32), what="the menu under the icon")

        # The extension comes back (the Shell restarted it): Spotlark asks again.
        plugin.requests.clear()
        plugin.bus("ReleaseName", PLUGIN_NAME)
        assert plugin.bus("RequestName", PLUGIN_NAME) == 1
        wait_until(lambda: plugin.requests == [(plugin.bus("GetNameOwner", APP_ID), True)],
                   what="SetShown again")

        # A tray appears (the AppIndicator extension, say): the icon moves there, never twice.
        start_watcher(desktop)
        gdbus(desktop, "-d", WATCHER, "-o", "/StatusNotifierWatcher", "-m",
              "org.freedesktop.DBus.Mock.EmitSignal", WATCHER, "StatusNotifierHostRegistered",
              "", "@av []")
        wait_until(lambda: plugin.requests[-1:] == [(plugin.bus("GetNameOwner", APP_ID), False)],
                   what="SetShown(false) once a tray is there")
        assert program.terminate() == 0


if __name__ == "__main__":
    main(sys.argv[1])
