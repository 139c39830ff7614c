"""The compositor bridge's traffic on a session bus, seen from a monitor connection: Spotlark's
calls to its plugin, the plugin's PointerMoved, and whether the overlay showed throughout."""

import threading

from gi.repository import Gio, GLib

BRIDGE_INTERFACE = "example.spotlark.CompositorBridge3"
POINTER_MOVED = "PointerMoved/s"
CALLS = "calls to the plugin/s"


class BridgeTraffic:
    def __init__(self, address):
        self._lock = threading.Lock()
        self._calls = self._moves = 0
        self._visible = self._hidden_since_start = False
        self.overlay_size = None  # (width, height) of the last overlay shown
        self.shown_throughout = False
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.bus.add_filter(self._seen)
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
                           GLib.Variant("(asu)", ([f"interface='{BRIDGE_INTERFACE}'"], 0)),
                           None, Gio.DBusCallFlags.NONE, 10000, None)

    def _seen(self, connection, message, incoming):
        # A monitor must never answer: the bridge's messages end here, unseen by GDBus.
        if message.get_interface() != BRIDGE_INTERFACE:
            return message
        with self._lock:
            if message.get_message_type() == Gio.DBusMessageType.SIGNAL:
                self._moves += message.get_member() == "PointerMoved"
            elif message.get_message_type() == Gio.DBusMessageType.METHOD_CALL:
                self._calls += 1
                if message.get_member() == "SetOverlay":
                    visible, _, _, _, _, width, height, _ = message.get_body().unpack()
                    self._visible = visible
                    if visible:
                        self.overlay_size = (round(width), round(height))
                    else:
                        self._hidden_since_start = True
        return None

    def start(self):
        with self._lock:
            self._calls = self._moves = 0
            self._hidden_since_start = not self._visible

    def stop(self):
        with self._lock:
            self.shown_throughout = not self._hidden_since_start and self._visible
            return {POINTER_MOVED: self._moves, CALLS: self._calls}

    def close(self):
        self.bus.close_sync(None)
