"""Moves GNOME Shell's pointer through Mutter's RemoteDesktop, answering the same lines on
standard input as the KWin fake input client (tests/wayland/fakeinput), so the benchmarks drive
both compositors alike:

    rel DX DY             moves by (DX, DY)
    sweep HZ SECONDS DX [RUN]
                          moves by (DX, 0) HZ times a second for SECONDS, the sign
                          alternating after every RUN moves (by default 1)

Each line is answered "ok" once done. Run with the Shell's session bus as
DBUS_SESSION_BUS_ADDRESS.
"""

import os
import sys
import time

from gi.repository import Gio, GLib

REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
SESSION_INTERFACE = REMOTE_DESKTOP + ".Session"


class RemotePointer:
    def __init__(self, address):
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        reply = self.bus.call_sync(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop",
                                   REMOTE_DESKTOP, "CreateSession", None, None,
                                   Gio.DBusCallFlags.NONE, 10000, None)
        self.path = reply.unpack()[0]
        self.bus.call_sync(REMOTE_DESKTOP, self.path, SESSION_INTERFACE, "Start", None, None,
                           Gio.DBusCallFlags.NONE, 10000, None)

    def move_by(self, dx, dy):
        # No reply awaited, as a device sends its events: a round trip per event would hold
        # back the rate.
        message = Gio.DBusMessage.new_method_call(REMOTE_DESKTOP, self.path, SESSION_INTERFACE,
                                                  "NotifyPointerMotionRelative")
        message.set_body(GLib.Variant("(dd)", (dx, dy)))
        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        self.bus.send_message(message, Gio.DBusSendMessageFlags.NONE)

    def sweep(self, hz, seconds, dx, run):
        start = time.monotonic()
        for step in range(int(hz * seconds)):
            delay = start + step / hz - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            self.move_by(-dx if step // run % 2 else dx, 0)
        self.bus.flush_sync(None)


def main():
    pointer = RemotePointer(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if words[:1] == ["rel"] and len(words) == 3:
            pointer.move_by(float(words[1]), float(words[2]))
            pointer.bus.flush_sync(None)
        elif words[:1] == ["sweep"] and len(words) in (4, 5):
            pointer.sweep(float(words[1]), float(words[2]), float(words[3]),
                          int(words[4]) if len(words) == 5 else 1)
        else:
            print(f"error: cannot read {line.strip()!r}", flush=True)
            continue
        print("ok", flush=True)


if __name__ == "__main__":
    main()
