"""Finding Spotlark's own windows (the panel, the welcome window) from outside, as another X
client, and launching the program a second time."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spotlark_program import Desktop, Program, wait_until  # noqa: E402,F401

from Xlib import X  # noqa: E402

PANEL = "Spotlark"
WELCOME = "Welcome to Spotlark"


def all_windows(x):
    pending = [x.screen().root]
    while pending:
        window = pending.pop()
        try:
            children = window.query_tree().children
        except Exception:
            continue
        for child in children:
            yield child
            pending.append(child)


def viewable(program, title):
    """(x, y, width, height) in root coordinates of the viewable window named `title`."""
    x = program.x
    for window in all_windows(x):
        try:
            if window.get_wm_name() != title:
                continue
            if window.get_attributes().map_state != X.IsViewable:
                continue
            geometry = window.get_geometry()
            origin = window.translate_coords(x.screen().root, 0, 0)
            return -origin.x, -origin.y, geometry.width, geometry.height
        except Exception:
            continue
    return None


def wait_for_window(program, title, timeout=20):
    return wait_until(lambda: viewable(program, title), timeout, f"the window {title!r}")


def wait_for_no_window(program, title, timeout=20):
    wait_until(lambda: viewable(program, title) is None, timeout, f"{title!r} to go away")


def launch_again(program, timeout=30):
    """Starts a second spotlark with the first one's environment; returns its exit status."""
    second = program.desktop.spawn([program.binary], env=program.env,
                                   stderr=subprocess.DEVNULL)
    return second.wait(timeout)


def xdotool(program, *args):
    subprocess.run(["xdotool", *map(str, args)], env=program.env, check=True)


def window_id(program, title):
    output = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                            env=program.env, capture_output=True, text=True).stdout.split()
    return int(output[0]) if output else None


def close_window(program, title):
    """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
    from Xlib import protocol
    x = program.x
    window = x.create_resource_object("window", window_id(program, title))
    protocols = x.intern_atom("WM_PROTOCOLS")
    delete = x.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    x.sync()


def start_accessibility_bus(desktop):
    """The AT-SPI bus on the desktop's session bus, for programs run with
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1."""
    desktop.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["timeout", "20", "gdbus", "wait", "--session", "org.a11y.Bus"],
                   env=desktop.env, check=True)


def start_accessible_program(desktop, binary, **env):
    """Spotlark, with its panel as the window "Spotlark" (no tray), on `desktop` with a session
    bus and the AT-SPI bus, visible to assistive technology; `env` adds to its environment."""
    desktop.start_xvfb()
    desktop.start_bus("session")
    start_accessibility_bus(desktop)
    program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
    program.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    program.env.update(env)
    program.start()
    wait_for_window(program, PANEL)
    return program


def do_action(node, *names):
    """Runs the first of `names` that the node offers as an accessible action."""
    action = node.queryAction()
    offered = [action.getName(index) for index in range(action.nActions)]
    chosen = next((offered.index(name) for name in names if name in offered), None)
    assert chosen is not None, offered
    assert action.doAction(chosen), offered


def accessible_nodes(desktop):
    """A function returning every node of Spotlark's accessibility tree, or None while Spotlark
    is not on the bus. pyatspi binds to the first bus it meets: one desktop per process."""
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = desktop.env["DBUS_SESSION_BUS_ADDRESS"]
    os.environ["DISPLAY"] = desktop.env["DISPLAY"]
    import pyatspi

    def walk(node):
        yield node
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                yield from walk(child)

    def nodes():
        root = pyatspi.Registry.getDesktop(0)
        for index in range(root.childCount):
            app = root.getChildAtIndex(index)
            if app is not None and app.name == "spotlark":
                return list(walk(app))
        return None

    return nodes
