"""A headless KWin (`kwin_wayland --virtual`) on a private runtime folder, HOME and session bus,
with Spotlark's effect and the tests' probe effect on its plugin path. Everything it starts stops
when the `with` block ends."""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import desktop  # noqa: E402

SKIP = 77
TIMEOUT = 20.0
WIDTH, HEIGHT = 1280, 800
SOCKET = "wayland-spotlark-test"


class Skip(Exception):
    """This machine cannot run what the test needs."""


def wait_until(condition, timeout=TIMEOUT, what="condition"):
    """Polls `condition` until it returns a true value, which is returned."""
    return desktop.wait_until(condition, timeout, what)


def kwin_version(binary):
    """The version of the kwin_wayland at `binary`, as a tuple."""
    out = subprocess.run([binary, "--version"], capture_output=True, text=True).stdout
    match = re.search(r"(\d+)\.(\d+)\.(\d+)", out)
    if not match:
        raise AssertionError(f"{binary} --version said {out!r}")
    return tuple(int(part) for part in match.groups())


def run_test(main):
    """Runs `main()`, turning Skip into CTest's skip code with its reason on standard error."""
    try:
        main()
    except Skip as reason:
        print(f"SKIP: {reason}", file=sys.stderr)
        sys.exit(SKIP)


class KWinSession:
    """`effects` is the folder with spotlark.so and spotlarkprobe.so, or None for KWin to find
    only the effects installed in Qt's plugin folders; `fake_input` the fake input client;
    `environment` what to set or override in KWin's environment and its clients'; `scale` the
    output's scale, its size staying WIDTH x HEIGHT in logical units."""

    def __init__(self, effects, fake_input=None, environment=None, scale=1):
        for tool in ("kwin_wayland", "dbus-daemon"):
            if not shutil.which(tool):
                raise Skip(f"{tool} is not installed (scripts/install-deps.sh tests)")
        self.effects = effects
        self.fake_input = fake_input and os.path.abspath(fake_input)
        self.tmp = tempfile.mkdtemp(prefix="spotlark-kwin-")
        # The installed binary carries a file capability that a container may refuse; a plain
        # copy has none.
        os.makedirs(self.path("bin"))
        self.kwin_binary = self.path("bin", "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), self.kwin_binary)
        self.version = kwin_version(self.kwin_binary)
        self.processes = []
        self.log_path = os.path.join(self.tmp, "kwin.log")
        self.bus = None
        self.environment = environment or {}
        self.scale = scale

    @property
    def major(self):
        return self.version[0]

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def path(self, *parts):
        return os.path.join(self.tmp, *parts)

    def _start(self):
        home = self.path("home")
        runtime = self.path("runtime")
        for folder in (runtime, home):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        if self.effects:
            self._copy_effects()
        if self.scale != 1:
            self._configure_output(os.path.join(home, ".config"))

        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "XDG_CONFIG_DIRS": "/etc/xdg",
            "XCURSOR_THEME": "breeze_cursors",
            "XCURSOR_SIZE": "24",
            "LANG": "C.UTF-8",
            # The fake input client and the screenshots of a test are not a desktop's programs
            # to authorise.
            "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1",
            "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1",
            **self.environment,
        }
        if self.effects:
            self.env["QT_PLUGIN_PATH"] = self.path("plugins")
        bus_address = "unix:path=" + self.path("runtime", "bus")
        self.spawn(["dbus-daemon", "--session", "--nofork", "--address=" + bus_address])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
        wait_until(lambda: os.path.exists(self.path("runtime", "bus")), what="the session bus")
        self.bus = dbus.bus.BusConnection(bus_address)

        self.log = open(self.log_path, "w")
        self.kwin = self.spawn([self.kwin_binary, "--virtual", "--width", str(WIDTH),
                                "--height", str(HEIGHT), "--scale", str(self.scale),
                                "--socket", SOCKET],
                               stdout=self.log, stderr=subprocess.STDOUT)
        self.env["WAYLAND_DISPLAY"] = SOCKET

        def compositing():
            self.check_running()
            if not self.bus.name_has_owner("org.kde.KWin"):
                return False
            try:  # /Effects appears once the compositor runs
                self.effects_interface().isEffectLoaded("spotlark")
            except dbus.DBusException:
                return False
            return os.path.exists(self.path("runtime", SOCKET))
        wait_until(compositing, timeout=60, what="KWin to start compositing")

    def _configure_output(self, config):
        # KWin 6 chooses an output's scale by itself (1 for a virtual one, which has no
        # physical size) unless its output settings name one; KWin 5.27 takes --scale.
        pixels = {"width": WIDTH * self.scale, "height": HEIGHT * self.scale, "refreshRate": 60000}
        settings = [
            {"name": "outputs",
             "data": [{"connectorName": "Virtual-0", "mode": pixels, "scale": self.scale}]},
            {"name": "setups",
             "data": [{"lidClosed": False,
                       "outputs": [{"enabled": True, "outputIndex": 0,
                                    "position": {"x": 0, "y": 0}, "priority": 0}]}]},
        ]
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kwinoutputconfig.json"), "w") as out:
            json.dump(settings, out)

    def _copy_effects(self):
        # Copies, never the build's own files: KWin crashes when a loaded plugin is overwritten.
        folder = self.path("plugins", "kwin", "effects", "plugins")
        os.makedirs(folder)
        for name in ("spotlark.so", "spotlarkprobe.so"):
            source = os.path.join(self.effects, name)
            if not os.path.exists(source):
                raise AssertionError(f"{source} is missing; build the effect first")
            shutil.copy(source, os.path.join(folder, name))

    def spawn(self, command, **kwargs):
        kwargs.setdefault("env", self.env)
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(command, **kwargs)
        self.processes.append(process)
        return process

    def check_running(self):
        """Fails, with KWin's log, when KWin is no longer running."""
        if getattr(self, "kwin", None) is not None and self.kwin.poll() is not None:
            with open(self.log_path) as log:
                tail = log.read()[-4000:]
            raise AssertionError(f"KWin ended with status {self.kwin.returncode}:\n{tail}")

    def effects_interface(self):
        return dbus.Interface(self.bus.get_object("org.kde.KWin", "/Effects", introspect=False),
                              "org.kde.kwin.Effects")

    def load_effect(self, name):
        if not self.effects_interface().loadEffect(name):
            raise AssertionError(f"KWin did not load the effect {name}")

    def unload_effect(self, name):
        self.effects_interface().unloadEffect(name)

    def probe(self):
        return dbus.Interface(self.bus.get_object("org.kde.KWin", "/example/spotlark/KWinProbe",
                                                   introspect=False),
                              "example.spotlark.KWinProbe")

    def cursor_hidden(self):
        return bool(self.probe().CursorHidden())

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []
        if self.bus is not None:
            self.bus.close()
            self.bus = None
        if os.environ.get("SPOTLARK_KEEP_TEST_FILES"):
            print(f"test files kept in {self.tmp}", file=sys.stderr)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)
