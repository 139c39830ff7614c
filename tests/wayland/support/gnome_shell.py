"""A headless GNOME Shell for tests: private runtime folder, HOME and settings (keyfile), a
private session bus, and a private system bus with python-dbusmock's logind, all stopped on exit.
The extensions named are installed for the test user and enabled before the Shell starts, since
a Shell started without them would need a restart to load them."""

import glob
import os
import shutil
import subprocess
import sys
import time

from gi.repository import Gio, GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import desktop  # noqa: E402

SKIP = 77
START_TIMEOUT = 120.0
PROBE_NAME = "example.spotlark.TestProbe"
PROBE_PATH = "/example/spotlark/TestProbe"
PROBE_UUID = "spotlark-test-probe@spotlark.example"
MONITOR = (1280, 800)
# The Shell is ready for a test once these are on the bus.
READY_NAMES = (PROBE_NAME, "org.gnome.Shell", "org.gnome.Mutter.RemoteDesktop")


def skip_unless_runnable():
    """Exits with CTest's skip code where this machine cannot run a headless GNOME Shell."""
    missing = [program for program in ("gnome-shell", "dbus-daemon") if not shutil.which(program)]
    try:
        import dbusmock  # noqa: F401
    except ImportError:
        missing.append("python3-dbusmock")
    if missing:
        print(f"SKIP: GNOME Shell tests need {', '.join(missing)} (scripts/install-deps.sh tests)")
        sys.exit(SKIP)


def shell_major_version():
    output = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True).stdout
    return int(output.split()[2].split(".")[0])


def extension_form():
    """The form of Spotlark's extension this machine's Shell loads."""
    return "imports" if shell_major_version() < 45 else "modules"


def packaged_icons(symbolic=True):
    """Spotlark's icons from the build, for the hicolor theme where the package puts them, as
    {path under share: source}; without the single-colour one unless `symbolic`."""
    built = os.path.join(os.environ["SPOTLARK_PACKAGING"], "icons")
    app_id = os.environ["SPOTLARK_APP_ID"]
    icons = glob.glob(os.path.join(built, "*", "apps", f"{app_id}.png"))
    if symbolic:
        icons += glob.glob(os.path.join(built, "symbolic", "apps", f"{app_id}-symbolic.svg"))
    return {os.path.join("icons", "hicolor", os.path.relpath(icon, built)): icon
            for icon in icons}


def wait_until(condition, timeout=20.0, what="condition"):
    """Polls `condition` as desktop.wait_until does, dispatching what arrived on the buses
    (signals, replies) before each poll."""
    context = GLib.MainContext.default()

    def dispatched_then_checked():
        while context.pending():
            context.iteration(False)
        return condition()
    return desktop.wait_until(dispatched_then_checked, timeout, what)


class GnomeShell(desktop.Desktop):
    def __init__(self, extensions, environment=None, system_extensions=(), system_files=None):
        """`extensions`: folders named after their uuids, installed for the user and enabled;
        `system_extensions` likewise, but installed system-wide as a package installs them;
        `system_files`: further files installed system-wide, as {path under share: source}."""
        super().__init__()
        self.extensions = extensions
        self.system_extensions = system_extensions
        self.system_files = system_files or {}
        self.env.update(environment or {})
        self.log_path = os.path.join(self.tmp, "gnome-shell.log")

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, *exc):
        if exc[0] is not None and os.path.exists(self.log_path):
            with open(self.log_path, errors="replace") as log:
                sys.stderr.write("--- gnome-shell log (end) ---\n" + log.read()[-6000:])
        super().__exit__(*exc)

    def _start(self):
        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = self.env
        env.pop("WAYLAND_DISPLAY", None)
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=f"{home}/.config",
                   XDG_DATA_HOME=f"{home}/.local/share", XDG_CACHE_HOME=f"{home}/.cache",
                   XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME",
                   GSETTINGS_BACKEND="keyfile", NO_AT_BRIDGE="1", GTK_A11Y="none")

        system = os.path.join(self.tmp, "share")
        env["XDG_DATA_DIRS"] = f"{system}:{env.get('XDG_DATA_DIRS', '/usr/local/share:/usr/share')}"
        for share, folders in [(env["XDG_DATA_HOME"], self.extensions),
                               (system, self.system_extensions)]:
            for folder in folders:
                shutil.copytree(folder, os.path.join(share, "gnome-shell", "extensions",
                                                     os.path.basename(folder)))
        for path, source in self.system_files.items():
            os.makedirs(os.path.dirname(os.path.join(system, path)), exist_ok=True)
            shutil.copy(source, os.path.join(system, path))
        uuids = ", ".join(f"'{os.path.basename(folder)}'"
                          for folder in [*self.system_extensions, *self.extensions])
        settings = os.path.join(env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as keyfile:
            keyfile.write(f"[org/gnome/shell]\nenabled-extensions=[{uuids}]\n"
                          "disable-user-extensions=false\n"
                          "welcome-dialog-last-shown-version='999'\n")

        self.start_bus("system")
        self.spawn(["/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.address = self.start_bus("session")
        subprocess.run(["timeout", "20", "gdbus", "wait", "--system", "org.freedesktop.login1"],
                       env=env, check=True)

        width, height = MONITOR
        args = ["gnome-shell", "--headless", "--wayland", "--no-x11",
                "--wayland-display=spotlark-test-wayland", f"--virtual-monitor={width}x{height}"]
        with open(self.log_path, "wb") as log:
            self.shell = self.spawn(args, stdout=log, stderr=subprocess.STDOUT)
        env["WAYLAND_DISPLAY"] = "spotlark-test-wayland"

        self.bus = self.connect()
        wait_until(lambda: self.shell.poll() is not None or
                   all(self.has_owner(name) for name in READY_NAMES),
                   timeout=START_TIMEOUT, what="GNOME Shell with the probe extension")
        if self.shell.poll() is not None:
            raise AssertionError(f"gnome-shell exited with status {self.shell.returncode}")

    def connect(self):
        """A new connection to the Shell's session bus."""
        return Gio.DBusConnection.new_for_address_sync(
            self.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def has_owner(self, name):
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "NameHasOwner",
                                   GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                                   -1, None)
        return reply.unpack()[0]

    def call(self, name, path, interface, method, signature=None, args=(), connection=None):
        parameters = GLib.Variant(signature, args) if signature else None
        reply = (connection or self.bus).call_sync(name, path, interface, method, parameters,
                                                   None, Gio.DBusCallFlags.NONE, 60000, None)
        return reply.unpack() if reply else ()

    # The probe's view of the screen.

    def state(self):
        return self.call(PROBE_NAME, PROBE_PATH, "example.spotlark.TestProbe", "State")[0]

    def move_window(self, title, x, y):
        """Moves the window of that title as another part of the Shell would."""
        self.call(PROBE_NAME, PROBE_PATH, "example.spotlark.TestProbe", "MoveWindow", "(sii)",
                  (title, x, y))

    def pointer(self):
        state = self.state()
        return state["x"], state["y"]

    def capture(self, x, y, width, height, with_cursor=True):
        """The area's pixels as rows of (r, g, b, a)."""
        data = self.call(PROBE_NAME, PROBE_PATH, "example.spotlark.TestProbe", "Capture",
                         "(iiiib)", (x, y, width, height, with_cursor))[0]
        return [[tuple(data[(row * width + column) * 4:(row * width + column) * 4 + 4])
                 for column in range(width)] for row in range(height)]

    def settled_indicator(self, timeout=20.0):
        """The rectangle of Spotlark's top-bar icon once it fills the top bar's height and has
        kept it for half a second: GNOME Shell 48 first gives a new icon its own height and the
        bar's a frame later, and lays the top bar out again soon after it starts."""
        seen = {"rect": None, "since": 0.0}

        def settled():
            state = self.state()
            rect = state.get("indicator")
            now = time.monotonic()
            if rect != seen["rect"]:
                seen.update(rect=rect, since=now)
            return rect if rect and rect[2] > 0 and rect[3] == state["topBarHeight"] and \
                now - seen["since"] >= 0.5 else None
        return wait_until(settled, timeout, "the top-bar icon laid out")

    def extension_info(self, uuid):
        """The Shell's view of the extension: state (1: active), type (1: system-wide), error."""
        return self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                         "GetExtensionInfo", "(s)", (uuid,))[0]


class RemoteInput:
    """Pointer and keyboard input through Mutter's RemoteDesktop. Relative motion needs no
    screen-cast stream, so the pointer is moved to a place by the difference from where it is."""

    BUTTON_LEFT = 0x110
    BUTTON_RIGHT = 0x111

    def __init__(self, shell):
        self.shell = shell
        self.path = shell.call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                               "org.gnome.Mutter.RemoteDesktop", "CreateSession")[0]
        self._session("Start")

    def _session(self, method, signature=None, args=()):
        return self.shell.call("org.gnome.Mutter.RemoteDesktop", self.path,
                               "org.gnome.Mutter.RemoteDesktop.Session", method, signature, args)

    def move_by(self, dx, dy):
        self._session("NotifyPointerMotionRelative", "(dd)", (dx, dy))

    def move_to(self, x, y):
        """Moves the pointer and waits until the Shell has it there."""
        here = self.shell.pointer()
        self.move_by(x - here[0], y - here[1])
        wait_until(lambda: self.shell.pointer() == (x, y), what=f"the pointer at {(x, y)}")

    def button(self, button, pressed):
        self._session("NotifyPointerButton", "(ib)", (button, pressed))

    def click(self, button=BUTTON_LEFT):
        self.button(button, True)
        self.button(button, False)

    def key(self, keysym, pressed):
        self._session("NotifyKeyboardKeysym", "(ub)", (keysym, pressed))

    def stop(self):
        self._session("Stop")
