"""A stand-in for Spotlark's compositor plugin on the session bus: it answers the bridge's
methods as a plugin would, records every call, and emits whatever signal a test asks for
(through the org.freedesktop.DBus.Mock methods python-dbusmock also offers). Unlike a
python-dbusmock object it claims the plugin's name only once all of its methods are there, as a
real plugin does.

    standin_plugin.py HELLO_CODE    HELLO_CODE sets `ret` (Python), or raises
"""

import sys
import time

import dbus
import dbus.lowlevel
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PLUGIN = "example.spotlark.CompositorBridge"
PATH = "/example/spotlark/CompositorBridge"
IFACE = "example.spotlark.CompositorBridge3"
MOCK = "org.freedesktop.DBus.Mock"
REFUSED_SHORTCUT = "<Control><Alt>Delete"


class Plugin(dbus.service.Object):
    def __init__(self, bus, hello_code):
        super().__init__(bus, PATH)
        self.bus = bus
        self.hello_code = hello_code
        self.calls = []
        self.pointer = (0.0, 0.0)

    def record(self, name, *args):
        self.calls.append((dbus.UInt64(int(time.time())), name, list(args)))

    # The answer's types are the test's: a plugin may give wrong ones.
    @dbus.service.method(IFACE, in_signature="u", out_signature=None)
    def Hello(self, version):
        self.record("Hello", version)
        scope = {"dbus": dbus, "args": [version]}
        exec(self.hello_code, scope)  # noqa: S102 - the test's own code
        return scope["ret"]

    @dbus.service.method(IFACE, in_signature="", out_signature="dd")
    def GetPointer(self):
        self.record("GetPointer")
        return self.pointer

    @dbus.service.method(IFACE, in_signature="bdb")
    def SetListening(self, listening, interval, every_motion):
        self.record("SetListening", listening, interval, every_motion)

    @dbus.service.method(IFACE, in_signature="udda(iiiay)")
    def SetPictures(self, serial, scale, period, frames):
        self.record("SetPictures", serial, scale, period, frames)

    @dbus.service.method(IFACE, in_signature="bubddddd")
    def SetOverlay(self, visible, serial, follows, x, y, width, height, opacity):
        self.record("SetOverlay", visible, serial, follows, x, y, width, height, opacity)

    @dbus.service.method(IFACE, in_signature="b")
    def SetCursorHidden(self, hidden):
        self.record("SetCursorHidden", hidden)

    @dbus.service.method(IFACE, in_signature="")
    def KeepAlive(self):
        self.record("KeepAlive")

    @dbus.service.method(IFACE, in_signature="s", out_signature="b")
    def SetShortcut(self, accelerator):
        self.record("SetShortcut", accelerator)
        return accelerator != REFUSED_SHORTCUT

    # The test's controls.
    @dbus.service.method(MOCK, in_signature="", out_signature="a(tsav)")
    def GetCalls(self):
        return dbus.Array(self.calls, signature="(tsav)")

    @dbus.service.method(MOCK, in_signature="")
    def ClearCalls(self):
        self.calls = []

    @dbus.service.method(MOCK, in_signature="dd")
    def SetPointerForTest(self, x, y):
        self.pointer = (x, y)

    @dbus.service.method(MOCK, in_signature="sssav")
    def EmitSignal(self, interface, name, signature, args):
        message = dbus.lowlevel.SignalMessage(PATH, interface, name)
        if signature:
            message.append(*args, signature=signature)
        self.bus.send_message(message)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    plugin = Plugin(bus, sys.argv[1])  # noqa: F841 - exported while it lives
    name = dbus.service.BusName(PLUGIN, bus, do_not_queue=True)  # noqa: F841
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
