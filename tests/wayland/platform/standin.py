"""Stand-ins, on a private session bus, for what Spotlark talks to on Wayland: the compositor
plugin of the bridge (standin_plugin.py, recording every call) and KWin's effect loader
(python-dbusmock)."""

import os
import subprocess
import sys

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import wait_until  # noqa: E402
from standin_plugin import IFACE, PATH, PLUGIN, REFUSED_SHORTCUT  # noqa: E402,F401

APP_ID = "example.spotlark.Spotlark"
MOCK = "org.freedesktop.DBus.Mock"
KWIN = "org.kde.KWin"

HELLO = 'ret = (dbus.UInt32(3), "Stand-in 1.0", "1.0.0")'
UNSUPPORTED = ('raise dbus.exceptions.DBusException("bridge version 4 only", '
               'name="example.spotlark.CompositorBridge3.Error.UnsupportedVersion")')


def bus_of(desktop):
    return dbus.bus.BusConnection(desktop.env["DBUS_SESSION_BUS_ADDRESS"])


def start_mock(desktop, name, path, interface):
    process = desktop.spawn([sys.executable, "-m", "dbusmock", name, path, interface],
                            stdout=subprocess.DEVNULL)
    bus = bus_of(desktop)
    wait_until(lambda: bus.name_has_owner(name), what=f"the stand-in for {name}")
    return process, dbus.Interface(bus.get_object(name, path), MOCK)


class Plugin:
    """The compositor plugin (standin_plugin.py): answers like one and records what Spotlark
    calls."""

    def __init__(self, desktop, hello=HELLO):
        self.desktop = desktop
        self.process = desktop.spawn(
            [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                          "standin_plugin.py"), hello])
        bus = bus_of(desktop)
        wait_until(lambda: bus.name_has_owner(PLUGIN), what="the stand-in plugin")
        self.mock = dbus.Interface(bus.get_object(PLUGIN, PATH), MOCK)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        bus = bus_of(self.desktop)
        wait_until(lambda: not bus.name_has_owner(PLUGIN), what="the plugin's name to go")

    def calls(self, method=None):
        """[(method, [args])] since the last clear, oldest first."""
        found = [(str(name), [unwrap(a) for a in args])
                 for _, name, args in self.mock.GetCalls()]
        return [c for c in found if method is None or c[0] == method]

    def clear(self):
        self.mock.ClearCalls()

    def emit(self, name, signature, *args):
        self.mock.EmitSignal(IFACE, name, signature, dbus.Array(args, signature="v"))

    def set_pointer(self, x, y):
        self.mock.SetPointerForTest(dbus.Double(x), dbus.Double(y))


class KWinEffects:
    """KWin's effect loader; loading "spotlark" starts the plugin, as loading the effect does."""

    def __init__(self, desktop, loads=True):
        self.process, self.mock = start_mock(desktop, KWIN, "/Effects", "org.kde.kwin.Effects")
        add = self.mock.AddMethod
        add("org.kde.kwin.Effects", "isEffectLoaded", "s", "b", "ret = False")
        add("org.kde.kwin.Effects", "loadEffect", "s", "b", f"ret = {loads!r}")
        add("org.kde.kwin.Effects", "unloadEffect", "s", "", "")

    def calls(self):
        return [(str(name), [unwrap(a) for a in args]) for _, name, args in self.mock.GetCalls()]


class GnomeShellExtensions:
    """GNOME Shell's extension service; `info` is what it knows of Spotlark's extension."""

    def __init__(self, desktop, info):
        self.process, self.mock = start_mock(desktop, "org.gnome.Shell", "/org/gnome/Shell",
                                             "org.gnome.Shell.Extensions")
        add = self.mock.AddMethod
        add("org.gnome.Shell.Extensions", "GetExtensionInfo", "s", "a{sv}", f"ret = {info!r}")
        add("org.gnome.Shell.Extensions", "EnableExtension", "s", "b", "ret = True")

    def calls(self):
        return [(str(name), [unwrap(a) for a in args]) for _, name, args in self.mock.GetCalls()]


def unwrap(value):
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath)):
        return str(value)
    if isinstance(value, dbus.Double):
        return float(value)
    if isinstance(value, (dbus.Int32, dbus.UInt32, dbus.Int64, dbus.UInt64, dbus.Byte)):
        return int(value)
    if isinstance(value, dbus.Array):
        if value.signature == "y":
            return bytes(value)
        return [unwrap(v) for v in value]
    if isinstance(value, dbus.Struct):
        return tuple(unwrap(v) for v in value)
    return value
