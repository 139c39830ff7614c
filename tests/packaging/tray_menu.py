"""Spotlark's tray menu as a desktop panel reads it. A StatusNotifierWatcher mocked on the
private session bus (python-dbusmock) says a tray host is there, so Qt registers its tray icon
as a StatusNotifierItem; the menu's labels are read from the item's com.canonical.dbusmenu
layout, as the panel reads them to draw the menu."""

import os
import sys

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dbusmocks import start_mock  # noqa: E402
from desktop import wait_until  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MOCK = "org.freedesktop.DBus.Mock"


class TrayHost:
    """Start it on a desktop with a session bus, before the program."""

    def __init__(self, desktop):
        start_mock(desktop, "session", WATCHER, WATCHER_PATH, WATCHER)
        self.bus = dbus.bus.BusConnection(desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        watcher = self.bus.get_object(WATCHER, WATCHER_PATH)
        self.mock = dbus.Interface(watcher, MOCK)
        self.mock.AddMethod(WATCHER, "RegisterStatusNotifierItem", "s", "", "")
        self.mock.AddMethod(WATCHER, "RegisterStatusNotifierHost", "s", "", "")
        self.mock.AddProperties(WATCHER, {
            "IsStatusNotifierHostRegistered": True,
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array([], signature="s"),
        })

    def items(self):
        """Bus names of the items registered so far."""
        return [str(args[0]) for _, args in self.mock.GetMethodCalls("RegisterStatusNotifierItem")]

    def menu_labels(self, what="the tray icon's menu"):
        """The labels of the first registered item's menu, top level first, in order."""
        service = wait_until(lambda: (self.items() or [None])[0], what="a tray icon to register")
        item = self.bus.get_object(service, "/StatusNotifierItem")
        menu_path = item.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE)
        menu = dbus.Interface(self.bus.get_object(service, menu_path), "com.canonical.dbusmenu")

        def labels():
            _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
            found = []

            def walk(node):
                _, properties, children = node
                if "label" in properties:
                    found.append(str(properties["label"]))
                for child in children:
                    walk(child)

            walk(layout)
            return found

        return wait_until(labels, what=what)
