"""Plays Spotlark's side of the compositor bridge on a private session bus: owns Spotlark's bus
name, calls the plugin and records its signals. Run as a program it holds a shown overlay and a
hidden cursor until it is killed, for the tests of what the plugin does when Spotlark dies:

    bridge_player.py hold BUS_ADDRESS APP_ID keep-alive|silent
"""

import collections
import struct
import sys
import threading
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

BRIDGE_NAME = "example.spotlark.CompositorBridge"
BRIDGE_PATH = "/example/spotlark/CompositorBridge"
BRIDGE_INTERFACE = "example.spotlark.CompositorBridge3"
BRIDGE_VERSION = 3
ERROR = BRIDGE_INTERFACE + ".Error."
APP_ID = "example.spotlark.Spotlark"
# The interval Spotlark asks for while its engine looks at each motion.
FINE_INTERVAL = 0.008

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)


def solid_picture(width, height, argb, stride=None):
    """One frame of one premultiplied colour, as SetPictures takes it."""
    stride = stride or width * 4
    row = struct.pack("<I", argb) * width + bytes(stride - width * 4)
    return (dbus.Int32(width), dbus.Int32(height), dbus.Int32(stride),
            dbus.ByteArray(row * height))


class MotionReport(collections.namedtuple("MotionReport", "received position age resting")):
    """One PointerMoved: when the player received it (time.monotonic), the position (x, y), its
    age in seconds and whether it tells of a rest."""

    @property
    def reached(self):
        """When the report says the pointer got to its position, on the player's clock."""
        return self.received - self.age


class BridgePlayer:
    def __init__(self, address, app_id=APP_ID, own_name=True):
        self.bus = dbus.bus.BusConnection(address)
        if own_name:
            result = self.bus.request_name(app_id, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
            if result != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
                raise AssertionError(f"cannot own {app_id} (reply {result})")
        self.signals = []  # (monotonic time of arrival, name, arguments)
        self.bus.add_signal_receiver(self._record, dbus_interface=BRIDGE_INTERFACE,
                                     path=BRIDGE_PATH, member_keyword="member")
        self._keeping_alive = None

    def start_keep_alive(self):
        """Calls KeepAlive every 0.2 s, as Spotlark's main thread does, until stopped."""
        stop = threading.Event()

        def beat():
            while not stop.wait(0.2):
                self.keep_alive()
        threading.Thread(target=beat, daemon=True).start()
        self._keeping_alive = stop

    def stop_keep_alive(self):
        if self._keeping_alive:
            self._keeping_alive.set()
            self._keeping_alive = None

    def _record(self, *arguments, member):
        self.signals.append((time.monotonic(), str(member), tuple(arguments)))

    def pump(self, seconds=0.0):
        """Delivers the signals that arrived, for `seconds` at least."""
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while True:
            while context.pending():
                context.iteration(False)
            if time.monotonic() >= deadline:
                return
            time.sleep(0.001)

    def wait_for(self, condition, timeout=20.0, what="condition"):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump()
            value = condition()
            if value:
                return value
            time.sleep(0.01)
        raise AssertionError(f"timed out waiting for {what}")

    def received(self, member):
        self.pump()
        return [(when, arguments) for when, name, arguments in self.signals if name == member]

    def motion_reports(self):
        return [MotionReport(when, (float(x), float(y)), float(age), bool(resting))
                for when, (x, y, age, resting) in self.received("PointerMoved")]

    def call(self, method, *arguments, signature=None):
        """Calls the plugin; returns its answer, raises dbus.DBusException on a refusal."""
        bridge = self.bus.get_object(BRIDGE_NAME, BRIDGE_PATH, introspect=False)
        return bridge.get_dbus_method(method, BRIDGE_INTERFACE)(*arguments, signature=signature,
                                                                timeout=10)

    def refusal(self, method, *arguments, signature=None):
        """The D-Bus error name the plugin answered with, or None when it accepted the call."""
        try:
            self.call(method, *arguments, signature=signature)
        except dbus.DBusException as error:
            return error.get_dbus_name()
        return None

    def hello(self):
        return self.call("Hello", dbus.UInt32(BRIDGE_VERSION))

    def set_pictures(self, serial, scale, period, frames):
        self.call("SetPictures", dbus.UInt32(serial), dbus.Double(scale), dbus.Double(period),
                  dbus.Array(frames, signature="(iiiay)"), signature="udda(iiiay)")

    def set_overlay(self, visible, serial, follows, x, y, width, height, opacity=1.0):
        self.call("SetOverlay", dbus.Boolean(visible), dbus.UInt32(serial),
                  dbus.Boolean(follows), dbus.Double(x), dbus.Double(y), dbus.Double(width),
                  dbus.Double(height), dbus.Double(opacity), signature="bubddddd")

    def set_cursor_hidden(self, hidden):
        self.call("SetCursorHidden", dbus.Boolean(hidden))

    def set_listening(self, listening, interval=FINE_INTERVAL, every_motion=True):
        self.call("SetListening", dbus.Boolean(listening), dbus.Double(interval),
                  dbus.Boolean(every_motion), signature="bdb")

    def keep_alive(self):
        self.call("KeepAlive")

    def close(self):
        self.stop_keep_alive()
        self.bus.close()


def hold(address, app_id, mode):
    player = BridgePlayer(address, app_id)
    player.hello()
    player.set_pictures(1, 1.0, 0.0, [solid_picture(20, 20, 0xff00ff00)])
    player.set_overlay(True, 1, True, 0, 0, 20, 20)
    player.set_cursor_hidden(True)
    print("ready", flush=True)
    while True:
        if mode == "keep-alive":
            player.keep_alive()
        time.sleep(0.2)


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] != "hold" or sys.argv[4] not in ("keep-alive", "silent"):
        sys.exit(__doc__)
    hold(sys.argv[2], sys.argv[3], sys.argv[4])
