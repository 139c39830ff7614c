"""Windows of a Wayland client, made with GTK 3, for the tests of what a compositor plugin does with
the windows of Spotlark's process and of others. Run as a program, it is such a client in a
process of its own: it says "ready" once connected and, for each line "TITLE WIDTH HEIGHT" it
reads until its standard input ends, opens a window, or resizes the one of that title:

    gtk_windows.py
"""

import os
import sys


def gtk_on(compositor):
    """GTK 3 connected to the compositor (anything with the `env` of its session) as a Wayland
    client of this process. Set up ahead of time, so that a window can appear as quickly as
    Spotlark's own."""
    os.environ.update(WAYLAND_DISPLAY=compositor.env["WAYLAND_DISPLAY"], GDK_BACKEND="wayland",
                      XDG_RUNTIME_DIR=compositor.env["XDG_RUNTIME_DIR"])
    import gi
    gi.require_version("Gtk", "3.0")
    from gi.repository import Gtk
    assert Gtk.init_check()[0], "GTK found no Wayland display"
    return Gtk


def open_window(gtk, title, width, height):
    """A window of this process, as Spotlark's panel would be."""
    window = gtk.Window(title=title)
    window.set_default_size(width, height)
    window.show_all()
    return window


def serve():
    os.environ["GDK_BACKEND"] = "wayland"
    import gi
    gi.require_version("Gtk", "3.0")
    from gi.repository import GLib, Gtk
    assert Gtk.init_check()[0], "GTK found no Wayland display"
    windows = {}

    def command(channel, condition):
        line = sys.stdin.readline()
        if not line:
            Gtk.main_quit()
            return GLib.SOURCE_REMOVE
        title, width, height = line.rsplit(None, 2)
        if title in windows:
            windows[title].resize(int(width), int(height))
        else:
            windows[title] = open_window(Gtk, title, int(width), int(height))
        return GLib.SOURCE_CONTINUE
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, command)
    print("ready", flush=True)
    Gtk.main()


if __name__ == "__main__":
    if len(sys.argv) != 1:
        sys.exit(__doc__)
    serve()
