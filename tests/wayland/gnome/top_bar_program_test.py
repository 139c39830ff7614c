"""The real program's side of the top-bar icon, against a stand-in for the GNOME Shell extension
on a private session bus. On Xvfb, since only the extension is stood in for.

- Where the extension confirms the icon, it serves as the tray: no window opens at start. A
  click on the icon opens the panel under it and closes it again, a right click opens the menu
  there, and calls from anyone but the extension are refused. Starting Spotlark again opens the
  panel all the same.
- The extension gone and back at once (the Shell reloading it) changes nothing; gone for good,
  the panel opens as the window "Spotlark", which closes once the extension is back and shows
  the icon again. While the screen is locked the Shell turns its extensions off: nothing opens
  then, nor at the unlock when the icon comes back with it, but the window does when it does
  not.
- Once a tray appears the icon goes, so it never shows twice.
- An extension that cannot show the icon (no top bar) leaves Spotlark with the window at
  start; an extension that appears later and shows the icon closes it."""

import math
import os
import sys
import threading
import time

from gi.repository import Gio, GLib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "app"))
from app_desktop import (PANEL, Desktop, Program, all_windows, launch_again,  # noqa: E402
                         viewable, xdotool)
from dbusmocks import session_call, start_logind_with_session  # noqa: E402
from tray_sni_test import WATCHER, gdbus, start_watcher  # noqa: E402
from Xlib import X, display as xdisplay  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "support"))
from gnome_shell import wait_until  # noqa: E402

APP_ID = os.environ["SPOTLARK_APP_ID"]
PLUGIN_NAME = "example.spotlark.CompositorBridge"
PLUGIN_PATH = "/example/spotlark/CompositorBridge"
TOP_BAR_XML = """<node><interface name="example.spotlark.TopBarIndicator1">
  <method name="SetShown"><arg type="b" direction="in"/></method>
</interface></node>"""
ICON = (600.0, 0.0, 40.0, 32.0)
SESSION = "c1"
# Longer than Spotlark waits for the extension's answer at start, and for an extension that
# went away to come back, before the panel opens as a window.
LONGER_THAN_SPOTLARK_WAITS = 3.5


class PluginStandIn:
    """The extension's top-bar interface, recording who asked for the icon; with `top_bar`
    false, an extension with no top bar, which refuses. It answers on a thread of its own, as
    the Shell does whatever the test is waiting for."""

    def __init__(self, address, top_bar=True):
        self.top_bar = top_bar
        self.requests = []
        ready = threading.Event()
        self.loop = None
        threading.Thread(target=self._serve, args=(address, ready), daemon=True).start()
        ready.wait(10)

    def _serve(self, address, ready):
        context = GLib.MainContext.new()
        context.push_thread_default()
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        node = Gio.DBusNodeInfo.new_for_xml(TOP_BAR_XML)
        self.connection.register_object(PLUGIN_PATH, node.interfaces[0], self._called, None, None)
        self.loop = GLib.MainLoop.new(context, False)
        ready.set()
        self.loop.run()

    def _called(self, connection, sender, path, interface, method, parameters, invocation):
        self.requests.append((sender, parameters.unpack()[0]))
        if self.top_bar:
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod",
                                         "this extension has no top bar")

    def bus(self, method, *args):
        signature = "(" + "s" * len(args) + ("u" if method == "RequestName" else "") + ")"
        values = args + ((4,) if method == "RequestName" else ())
        return self.connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", method,
                                         GLib.Variant(signature, values), None,
                                         Gio.DBusCallFlags.NONE, -1, None).unpack()[0]

    def arrive(self):
        assert self.bus("RequestName", PLUGIN_NAME) == 1

    def leave(self):
        self.bus("ReleaseName", PLUGIN_NAME)

    def spotlark_asked(self, shown):
        """Whether the last request was Spotlark's, for the icon shown or removed."""
        return self.requests[-1:] == [(self.bus("GetNameOwner", APP_ID), shown)]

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


class MapWatch:
    """Every window mapped on the display, however briefly: the X server tells of each."""

    def __init__(self, display_name):
        self.x = xdisplay.Display(display_name)
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()

    def mapped(self):
        """The names of the windows mapped since the last look (None where gone since)."""
        names = []
        while self.x.pending_events():
            event = self.x.next_event()
            if event.type == X.MapNotify:
                try:
                    names.append(event.window.get_wm_name())
                except Exception:
                    names.append(None)
        return names


def nothing_opens(program, watch, seconds, what):
    """Watches for `seconds` that no window opens; one that opened since the watch last looked,
    and closed again, counts."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        assert viewable(program, PANEL) is None, f"the panel opened {what}"
        time.sleep(0.05)
    mapped = watch.mapped()
    assert not mapped, f"{mapped} opened {what}"


def panel_opens(program, what):
    return wait_until(lambda: viewable(program, PANEL), 10, what)


def panel_closes(program, what):
    wait_until(lambda: viewable(program, PANEL) is None, 10, what)


def start(desktop, binary, top_bar):
    """Xvfb, the buses with a logind session, the extension's stand-in and Spotlark."""
    desktop.start_xvfb()
    desktop.start_bus("system")
    address = desktop.start_bus("session")
    start_logind_with_session(desktop, SESSION)
    desktop.env["XDG_SESSION_ID"] = SESSION
    plugin = PluginStandIn(address, top_bar)
    plugin.arrive()
    watch = MapWatch(desktop.env["DISPLAY"])
    program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
    program.start()
    wait_until(lambda: plugin.spotlark_asked(True), what="SetShown from Spotlark")
    return plugin, program, watch


def check_icon_as_tray(binary):
    with Desktop() as desktop:
        plugin, program, watch = start(desktop, binary, top_bar=True)
        nothing_opens(program, watch, LONGER_THAN_SPOTLARK_WAITS, "at start beside the icon")
        assert "the panel opens from Spotlark's icon in the top bar" in program.log(), \
            program.log()
        assert "no system tray" not in program.log(), program.log()

        # A stranger's click changes nothing.
        stranger = Gio.DBusConnection.new_for_address_sync(
            desktop.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        for method in ("ShowPanel", "ShowMenu"):
            assert refusal(plugin, method, ICON, stranger) == \
                "org.freedesktop.DBus.Error.AccessDenied", method
        # Nor does a rectangle no icon has.
        for rect in [(math.nan, 0, 40, 32), (600, 0, -1, 32), (600, 0, 40, math.inf)]:
            assert refusal(plugin, "ShowPanel", rect) == \
                "org.freedesktop.DBus.Error.InvalidArgs", rect
        assert viewable(program, PANEL) is None and not menu_at(program, 600, 32)

        # Clicks toggle the panel; open, it hangs under the icon.
        plugin.click("ShowPanel")
        x, y, width, height = panel_opens(program, "the panel")
        assert y >= 32 and x < 640 and x + width > 600, (x, y, width, height)
        plugin.click("ShowPanel")
        panel_closes(program, "the panel closed by the second click")

        plugin.click("ShowMenu")
        wait_until(lambda: menu_at(program, 600, 32), what="the menu under the icon")
        xdotool(program, "key", "Escape")
        wait_until(lambda: not menu_at(program, 600, 32), what="the menu closed")

        # Started again, Spotlark opens its panel whatever else shows it.
        assert launch_again(program) == 0
        panel_opens(program, "the panel for the second start")
        plugin.click("ShowPanel")
        panel_closes(program, "the panel closed from the icon")

        # The Shell reloads the extension: Spotlark asks again, and nothing opens meanwhile.
        plugin.requests.clear()
        watch.mapped()
        plugin.leave()
        plugin.arrive()
        wait_until(lambda: plugin.spotlark_asked(True), what="SetShown again")
        nothing_opens(program, watch, LONGER_THAN_SPOTLARK_WAITS,
                      "while the extension was reloaded")

        # The extension goes for good: the panel opens as the window, until the icon is back.
        plugin.leave()
        panel_opens(program, "the panel once the icon is gone")
        assert "its icon has not come back to the top bar" in program.log(), program.log()
        plugin.arrive()
        panel_closes(program, "the window closed once the icon is back")

        # The screen locked, the Shell turns its extensions off until the unlock.
        session_call(desktop, SESSION, "SetLockedHint", "true")
        time.sleep(0.5)
        watch.mapped()
        plugin.leave()
        nothing_opens(program, watch, LONGER_THAN_SPOTLARK_WAITS, "while the screen was locked")
        plugin.arrive()
        session_call(desktop, SESSION, "SetLockedHint", "false")
        nothing_opens(program, watch, LONGER_THAN_SPOTLARK_WAITS,
                      "at the unlock with the icon back")
        # ... unless the icon does not come back with the unlock.
        session_call(desktop, SESSION, "SetLockedHint", "true")
        time.sleep(0.5)
        plugin.leave()
        time.sleep(LONGER_THAN_SPOTLARK_WAITS)
        session_call(desktop, SESSION, "SetLockedHint", "false")
        panel_opens(program, "the panel after an unlock without the icon")
        plugin.arrive()
        panel_closes(program, "the window closed once the icon is back after the unlock")

        # A tray appears (the AppIndicator extension, say): the icon moves there, never twice.
        start_watcher(desktop)
        gdbus(desktop, "-d", WATCHER, "-o", "/StatusNotifierWatcher", "-m",
              "org.freedesktop.DBus.Mock.EmitSignal", WATCHER, "StatusNotifierHostRegistered",
              "", "@av []")
        wait_until(lambda: plugin.spotlark_asked(False),
                   what="SetShown(false) once a tray is there")
        assert program.terminate() == 0


def check_no_top_bar(binary):
    with Desktop() as desktop:
        plugin, program, _ = start(desktop, binary, top_bar=False)
        panel_opens(program, "the panel at start, the extension having no top bar")
        assert program.log().count("no system tray") == 1, program.log()
        # An extension that shows the icon comes: the window goes, the icon serves instead.
        plugin.leave()
        plugin.top_bar = True
        plugin.arrive()
        wait_until(lambda: plugin.spotlark_asked(True), what="SetShown from Spotlark again")
        panel_closes(program, "the window closed for the icon")
        assert "the panel opens from Spotlark's icon in the top bar" in program.log(), \
            program.log()
        assert program.terminate() == 0


def main(binary):
    check_icon_as_tray(binary)
    check_no_top_bar(binary)
    print("top-bar program test passed")


if __name__ == "__main__":
    main(sys.argv[1])
