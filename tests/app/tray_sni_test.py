"""With a StatusNotifierWatcher on the session bus (python-dbusmock), Spotlark registers its
item; the item's Activate opens the "Spotlark" panel at the pointer, inside the screen."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import (PANEL, Desktop, Program, viewable, wait_for_no_window,  # noqa: E402
                         wait_for_window, wait_until, xdotool)

WATCHER = "org.kde.StatusNotifierWatcher"
MOCK = "org.freedesktop.DBus.Mock"


def gdbus(desktop, *args):
    return subprocess.run(["gdbus", "call", "--session", *args], env=desktop.env, check=True,
                          capture_output=True, text=True).stdout


def start_watcher(desktop):
    desktop.spawn(["/usr/bin/python3", "-m", "dbusmock", WATCHER, "/StatusNotifierWatcher",
                   WATCHER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["timeout", "20", "gdbus", "wait", "--session", WATCHER], env=desktop.env,
                   check=True)
    mock = ["-d", WATCHER, "-o", "/StatusNotifierWatcher", "-m"]
    gdbus(desktop, *mock, f"{MOCK}.AddMethod", WATCHER, "RegisterStatusNotifierItem", "s", "", "")
    gdbus(desktop, *mock, f"{MOCK}.AddMethod", WATCHER, "RegisterStatusNotifierHost", "s", "", "")
    gdbus(desktop, *mock, f"{MOCK}.AddProperty", WATCHER, "IsStatusNotifierHostRegistered",
          "<true>")
    gdbus(desktop, *mock, f"{MOCK}.AddProperty", WATCHER, "ProtocolVersion", "<0>")
    gdbus(desktop, *mock, f"{MOCK}.AddProperty", WATCHER, "RegisteredStatusNotifierItems",
          "<@as []>")


def registered_items(desktop):
    calls = gdbus(desktop, "-d", WATCHER, "-o", "/StatusNotifierWatcher", "-m",
                  f"{MOCK}.GetMethodCalls", "RegisterStatusNotifierItem")
    return re.findall(r"<'([^']+)'>", calls)


def icon_colours(desktop, service):
    """The colours of the item's icon pixmaps, counting only pixels drawn at full strength."""
    import dbus
    bus = dbus.bus.BusConnection(desktop.env["DBUS_SESSION_BUS_ADDRESS"])
    item = bus.get_object(service, "/StatusNotifierItem")
    pixmaps = item.Get("org.kde.StatusNotifierItem", "IconPixmap",
                       dbus_interface=dbus.PROPERTIES_IFACE)
    colours = set()
    for _, _, data in pixmaps:
        data = bytes(data)
        for index in range(0, len(data), 4):
            alpha, red, green, blue = data[index:index + 4]
            if alpha == 255:
                colours.add((red, green, blue))
    return colours


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("session")
        start_watcher(desktop)
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        program.start()

        items = wait_until(lambda: registered_items(desktop), 20, "the item to register")
        assert len(items) == 1, items
        service = items[0]
        assert "no system tray" not in program.log(), program.log()
        # A host draws its icons in one colour, the panel's text colour: so is Spotlark's.
        colours = icon_colours(desktop, service)
        assert len(colours) == 1, sorted(colours)[:10]
        assert viewable(program, PANEL) is None

        # The host passes the click position, which is where the pointer is.
        for pointer in [(700, 12), (1270, 790)]:
            program.warp_to(*pointer)
            path = "/StatusNotifierItem"
            if service.startswith(":") is False and "/" in service:
                service, path = service.split("/", 1)[0], "/" + service.split("/", 1)[1]
            gdbus(desktop, "-d", service, "-o", path, "-m", "org.kde.StatusNotifierItem.Activate",
                  str(pointer[0]), str(pointer[1]))
            px, py, pw, ph = wait_for_window(program, PANEL)
            assert 0 <= px and px + pw <= 1280 and 0 <= py and py + ph <= 800, (px, py, pw, ph)
            if pointer[1] < 400:
                assert py == pointer[1] + 4 and px == pointer[0] - pw // 2, (px, py, pointer)
            else:
                assert py + ph == pointer[1] - 4 and px + pw == 1280, (px, py, pointer)
            xdotool(program, "key", "Escape")
            wait_for_no_window(program, PANEL)
        assert program.terminate() == 0
    print("tray sni test passed")


if __name__ == "__main__":
    main(sys.argv[1])
