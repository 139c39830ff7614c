"""A stand-in for Spotlark on the compositor bridge: it owns Spotlark's bus name on a connection
of its own, calls the plugin, keeps it alive, records the signals the plugin sends it, each with
the time it arrived, and answers the top-bar indicator's calls."""

import threading
import time

from gi.repository import Gio, GLib

from gnome_shell import wait_until

BRIDGE_NAME = "example.spotlark.CompositorBridge"
BRIDGE_PATH = "/example/spotlark/CompositorBridge"
BRIDGE_INTERFACE = "example.spotlark.CompositorBridge3"
TOP_BAR_INTERFACE = "example.spotlark.TopBarIndicator1"
INDICATOR_XML = """<node><interface name="example.spotlark.Indicator1">
  <method name="ShowPanel"><arg type="d" direction="in"/><arg type="d" direction="in"/>
    <arg type="d" direction="in"/><arg type="d" direction="in"/></method>
  <method name="ShowMenu"><arg type="d" direction="in"/><arg type="d" direction="in"/>
    <arg type="d" direction="in"/><arg type="d" direction="in"/></method>
</interface></node>"""


def solid_picture(width, height, rgba):
    """One frame of premultiplied ARGB32 in little-endian byte order (B, G, R, A)."""
    red, green, blue, alpha = rgba
    premultiply = lambda value: round(value * alpha / 255)  # noqa: E731
    pixel = bytes((premultiply(blue), premultiply(green), premultiply(red), alpha))
    return (width, height, width * 4, pixel * (width * height))


class BridgeError(Exception):
    def __init__(self, error):
        super().__init__(error.message)
        self.name = Gio.DBusError.get_remote_error(error)


class SpotlarkStandIn:
    def __init__(self, shell, app_id, own_name=True):
        self.shell = shell
        self.app_id = app_id
        self.connection = shell.connect()
        self.signals = []  # (monotonic time of arrival, name, arguments)
        self.indicator_calls = []
        # Called with the method's name after answering ShowPanel or ShowMenu.
        self.on_indicator_call = None
        # The plugin sends its signals to Spotlark's bus name alone, so they come without a
        # match rule; taken as they arrive, on GDBus's own thread, their times do not depend on
        # how busy the test's main loop is.
        self.connection.add_filter(self._arrived)
        node = Gio.DBusNodeInfo.new_for_xml(INDICATOR_XML)
        self.connection.register_object("/example/spotlark/Indicator", node.interfaces[0],
                                        self._indicator_called, None, None)
        self._keep_alive = None
        if own_name:
            self.own_name()

    def own_name(self):
        reply = self.connection.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", GLib.Variant("(su)", (self.app_id, 4)), None,
            Gio.DBusCallFlags.NONE, -1, None)
        assert reply.unpack()[0] == 1, "the stand-in could not own Spotlark's bus name"

    def _arrived(self, connection, message, incoming):
        if incoming and message.get_message_type() == Gio.DBusMessageType.SIGNAL and \
                message.get_interface() == BRIDGE_INTERFACE and message.get_path() == BRIDGE_PATH:
            arguments = message.get_body().unpack() if message.get_body() else ()
            self.signals.append((time.monotonic(), message.get_member(), arguments))
        return message

    def close(self):
        """Spotlark's end, as a crash or kill -9 makes it: the connection simply goes."""
        self.stop_keep_alive()
        self.connection.close_sync(None)

    def _indicator_called(self, connection, sender, path, interface, method, parameters,
                          invocation):
        self.indicator_calls.append((method, parameters.unpack()))
        invocation.return_value(None)
        if self.on_indicator_call:
            self.on_indicator_call(method)

    def call(self, method, signature=None, args=(), interface=BRIDGE_INTERFACE):
        parameters = GLib.Variant(signature, args) if signature else None
        try:
            reply = self.connection.call_sync(BRIDGE_NAME, BRIDGE_PATH, interface, method,
                                              parameters, None, Gio.DBusCallFlags.NONE, 20000,
                                              None)
        except GLib.Error as error:
            raise BridgeError(error) from None
        return reply.unpack() if reply else ()

    def refusal(self, method, signature=None, args=(), interface=BRIDGE_INTERFACE):
        """The name of the error the plugin answers with, or None if it took the call."""
        try:
            self.call(method, signature, args, interface)
        except BridgeError as error:
            return error.name
        return None

    def version_property(self):
        reply = self.connection.call_sync(BRIDGE_NAME, BRIDGE_PATH,
                                          "org.freedesktop.DBus.Properties", "Get",
                                          GLib.Variant("(ss)", (BRIDGE_INTERFACE, "Version")),
                                          None, Gio.DBusCallFlags.NONE, -1, None)
        return reply.unpack()[0]

    # The bridge's methods.

    def hello(self, version=3):
        return self.call("Hello", "(u)", (version,))

    def set_pictures(self, serial, scale, period, frames):
        self.call("SetPictures", "(udda(iiiay))", (serial, scale, period, frames))

    def set_overlay(self, visible, serial=0, follows=True, x=0.0, y=0.0, width=0.0, height=0.0,
                    opacity=1.0):
        self.call("SetOverlay", "(bubddddd)",
                  (visible, serial, follows, x, y, width, height, opacity))

    def set_cursor_hidden(self, hidden):
        self.call("SetCursorHidden", "(b)", (hidden,))

    def set_listening(self, listening, interval=0.008, every_motion=True):
        self.call("SetListening", "(bdb)", (listening, interval, every_motion))

    def set_shortcut(self, accelerator):
        return self.call("SetShortcut", "(s)", (accelerator,))[0]

    def set_indicator_shown(self, shown):
        self.call("SetShown", "(b)", (shown,), TOP_BAR_INTERFACE)

    # Spotlark's heartbeat, from a thread of its own as Spotlark's main thread would send it.

    def start_keep_alive(self, interval=0.2):
        stop = threading.Event()

        def beat():
            while not stop.wait(interval):
                try:
                    self.call("KeepAlive")
                except (BridgeError, GLib.Error):
                    return
        thread = threading.Thread(target=beat, daemon=True)
        thread.start()
        self._keep_alive = (stop, thread)

    def stop_keep_alive(self):
        if self._keep_alive:
            stop, thread = self._keep_alive
            stop.set()
            thread.join()
            self._keep_alive = None

    # Signals.

    def wait_signal(self, name, condition=lambda args: True, timeout=20.0):
        """The arguments of the first signal `name` received that meets the condition."""
        def found():
            # In a list, so that a signal without arguments counts as found too.
            return next(([args] for _, signal, args in self.signals
                         if signal == name and condition(args)), None)
        return wait_until(found, timeout, what=f"the signal {name}")[0]

    def received(self, name):
        """(time of arrival, arguments) of each signal `name` received, in order."""
        return [(when, args) for when, signal, args in self.signals if signal == name]

    def pump(self, seconds):
        """Runs the main context for a while, so signals in flight arrive."""
        deadline = GLib.get_monotonic_time() + seconds * 1e6
        context = GLib.MainContext.default()
        while GLib.get_monotonic_time() < deadline:
            context.iteration(False) or threading.Event().wait(0.01)
