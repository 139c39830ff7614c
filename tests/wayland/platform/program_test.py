"""The real spotlark with its Wayland backend against the stand-in plugin on a private session
bus (Qt's offscreen platform stands in for the compositor's display): the engine reveals the
overlay through the bridge when the plugin reports travel, hides the cursor under the arrow,
keeps Spotlark alive for the plugin only while it needs to, puts the overlay away when the
pointer stops, and says nothing at all on the bus while the pointer rests."""

import json
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, HERE)

try:
    import dbus  # noqa: F401
except ImportError as missing:
    print(f"SKIP: python3-dbus is not installed ({missing})")
    sys.exit(77)

from desktop import Desktop, Lines, wait_until  # noqa: E402
from standin import APP_ID, IFACE, MOCK, PATH, PLUGIN, Plugin, bus_of  # noqa: E402

# What Spotlark asks the plugin to report: every motion, this far apart, for the engine's looks;
# and while the plugin alone keeps the overlay on the pointer, only where it starts moving and
# where it rests, after this long a stillness.
FINE = 0.008
REST = 0.03
EVERY_MOTION = [True, FINE, True]
RESTS = [True, REST, False]
PREFERENCES = {
    "welcome.hasShownWelcome": True,
    "cursorOverlay.movementThreshold": 100,
    "cursorOverlay.cooldownDuration": 0.5,
}


def start_program(desktop, binary, style):
    config = os.path.join(desktop.tmp, "config")
    runtime = os.path.join(desktop.tmp, "runtime")
    os.makedirs(os.path.join(config, "spotlark"), exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    with open(os.path.join(config, "spotlark", "preferences.json"), "w") as file:
        json.dump(dict(PREFERENCES, **{"cursorOverlay.style": style}), file)
    env = dict(desktop.env, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime,
               HOME=desktop.tmp, QT_QPA_PLATFORM="offscreen", WAYLAND_DISPLAY="wayland-test")
    env.pop("XDG_CURRENT_DESKTOP", None)
    env.pop("DISPLAY", None)
    process = desktop.spawn([binary], env=env, stderr=subprocess.PIPE)
    return process, Lines(process.stderr)


def travel(plugin, start, steps, step):
    x, y = start
    for _ in range(steps):
        x += step
        plugin.emit("PointerMoved", "dddb", float(x), float(y), 0.0, False)
        time.sleep(0.01)
    return x, y


class Mover:
    """Moves the pointer one step every 10 ms until stopped, so that it never rests meanwhile,
    however slowly the test looks, and reports the motion as the plugin would: every step while
    Spotlark asks for every motion, otherwise only the first step after a rest, and the rest."""

    def __init__(self, desktop, plugin, start, step):
        self.position = start
        self.step = step
        self.plugin = plugin
        self.moving = threading.Event()
        self.moving.set()
        self.stopping = threading.Event()
        self.mock = dbus.Interface(bus_of(desktop).get_object(PLUGIN, PATH), MOCK)
        self.thread = threading.Thread(target=self._run)
        self.thread.start()

    def _report(self, x, y, age, resting):
        self.mock.EmitSignal(IFACE, "PointerMoved", "dddb",
                             dbus.Array([dbus.Double(x), dbus.Double(y), dbus.Double(age),
                                         dbus.Boolean(resting)], signature="v"))

    def _run(self):
        x, y = self.position
        told = False
        while not self.stopping.is_set():
            if not self.moving.is_set():
                # Still for the interval: a rest, told if only rests are.
                time.sleep(REST)
                if last(self.plugin, "SetListening") == RESTS:
                    self._report(x, y, REST, True)
                told = False
                while not self.moving.wait(0.005) and not self.stopping.is_set():
                    pass
                continue
            x += self.step
            self.mock.SetPointerForTest(dbus.Double(x), dbus.Double(y))
            self.position = (x, y)
            every_motion = (last(self.plugin, "SetListening") or [False, 0, True])[2]
            if every_motion or not told:
                self._report(x, y, 0.0, False)
                told = True
            time.sleep(0.01)

    def pause(self):
        self.moving.clear()

    def resume(self):
        self.moving.set()

    def stop(self):
        """Stops, once the rest is told."""
        self.pause()
        time.sleep(REST + 0.05)
        self.stopping.set()
        self.thread.join()
        return self.position


def last(plugin, method):
    calls = plugin.calls(method)
    return calls[-1][1] if calls else None


def spotlark_traffic(desktop, seconds):
    """Messages to or from Spotlark's connection over `seconds`, seen by a bus monitor."""
    owner = bus_of(desktop).get_name_owner(APP_ID)
    monitor = desktop.spawn(["stdbuf", "-oL", "dbus-monitor", "--address",
                             desktop.env["DBUS_SESSION_BUS_ADDRESS"], "--profile"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    lines = Lines(monitor.stdout)
    lines.expect(r"NameLost|NameAcquired|^#", timeout=10)
    lines.drain(0.1)
    time.sleep(seconds)
    seen = [line for line in lines.drain(0.1) if owner in line]
    monitor.terminate()
    return seen


def arrow_follows_and_rests(binary):
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin = Plugin(desktop)
        plugin.set_pointer(200.0, 300.0)
        process, log = start_program(desktop, binary, "enlarge")
        log.expect(r"session backend: Wayland, through Spotlark's plugin in Stand-in 1.0")
        # The engine samples from the start: the plugin is asked to report motion.
        wait_until(lambda: last(plugin, "SetListening") == EVERY_MOTION, what="listening")

        mover = Mover(desktop, plugin, (200, 300), 5)
        wait_until(lambda: (last(plugin, "SetOverlay") or [False])[0], what="the overlay shown")
        # While the plugin keeps the arrow on the pointer, Spotlark only waits for the stop.
        wait_until(lambda: last(plugin, "SetListening") == RESTS,
                   what="only rests reported while following")
        # While shown, the plugin hears from Spotlark every 0.25 s; moving on and on without a
        # report meanwhile, the arrow stays.
        overlays = len(plugin.calls("SetOverlay"))
        before = len(plugin.calls("KeepAlive"))
        wait_until(lambda: len(plugin.calls("KeepAlive")) >= before + 4, what="KeepAlive")
        # A pause shorter than the arrow's rest, and on the move again for a while.
        mover.pause()
        time.sleep(0.08)
        mover.resume()
        time.sleep(0.6)
        while_moving = plugin.calls("SetOverlay")[overlays:]
        assert all(c[1][0] for c in while_moving), while_moving
        x, y = mover.stop()
        serial, scale, period, frames = last(plugin, "SetPictures")
        assert len(frames) == 1 and frames[0][:2] == (48, 72) and period == 0.0, frames[0][:3]
        assert scale == 1.0
        # The arrow's tip on the cursor: the top-left corner where the pointer was reported as
        # it is ordered in, then following the cursor at offset (0, 0).
        shown = [c[1] for c in plugin.calls("SetOverlay") if c[1][0]]
        assert all(s[1] == serial for s in shown), shown
        assert shown[0][5:7] == [48.0, 72.0] and not shown[0][2], shown
        following = [s for s in shown if s[2]]
        assert following and all(s[3:7] == [0.0, 0.0, 48.0, 72.0] for s in following), shown
        placed = [s[3:5] for s in shown if not s[2]]
        assert all(200 < px <= x and py == 300 for px, py in placed), placed
        assert [True] in [c[1] for c in plugin.calls("SetCursorHidden")]

        # The pointer stops: the arrow shrinks away, the cursor comes back.
        wait_until(lambda: last(plugin, "SetOverlay")[0] is False, what="the overlay gone")
        wait_until(lambda: last(plugin, "SetCursorHidden") == [False], what="the cursor shown")
        # Shrinking, and after, the engine looks at each motion again.
        assert last(plugin, "SetListening") == EVERY_MOTION
        # Into the tip where the pointer stopped, which only the plugin's reports told.
        states = [c[1] for c in plugin.calls("SetOverlay")]
        last_followed = max(i for i, s in enumerate(states) if s[0] and s[2])
        shrinking = [s[3:7] for s in states[last_followed + 1:] if s[0]]
        assert shrinking and all(abs(sx - x) < 0.01 and abs(sy - y) < 0.01
                                 for sx, sy, _, _ in shrinking), (x, y, shrinking)
        # Drawn once, when the engine started; every reveal reuses them.
        pictures = len(plugin.calls("SetPictures"))
        assert pictures == 1, f"{pictures} SetPictures"
        time.sleep(0.5)
        keep_alive = len(plugin.calls("KeepAlive"))
        time.sleep(1.0)
        assert len(plugin.calls("KeepAlive")) == keep_alive, "KeepAlive after the overlay went"

        # At rest, once the engine has parked: nothing on the bus at all.
        time.sleep(2.0)
        traffic = spotlark_traffic(desktop, 3.0)
        assert traffic == [], traffic

        # Motion wakes it again, straight from the plugin's report.
        time.sleep(0.6)
        plugin.clear()
        travel(plugin, (x, y), 30, -5)
        wait_until(lambda: (last(plugin, "SetOverlay") or [False])[0], what="shown again")

        process.send_signal(signal.SIGTERM)
        assert process.wait(10) == 0
        assert last(plugin, "SetCursorHidden") == [False]
        assert last(plugin, "SetOverlay")[0] is False


def halo_cycle(binary):
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin = Plugin(desktop)
        plugin.set_pointer(400.0, 400.0)
        process, log = start_program(desktop, binary, "haloRing")
        log.expect(r"session backend: Wayland")
        wait_until(lambda: last(plugin, "SetListening") == EVERY_MOTION, what="listening")
        travel(plugin, (400, 400), 30, 5)
        wait_until(lambda: (last(plugin, "SetOverlay") or [False])[0], what="the halo shown")
        serial, scale, period, frames = last(plugin, "SetPictures")
        # The halo's twenty pictures of one turn, each shown for a tick of 1/30 s.
        assert len(frames) == 20 and abs(period - 1 / 30) < 1e-9, (len(frames), period)
        assert frames[0][:2] == (110, 110) and frames[0][3] != frames[1][3]
        # Centred on the cursor, which stays visible inside the ring.
        following = [c[1][3:7] for c in plugin.calls("SetOverlay") if c[1][0] and c[1][2]]
        assert following and all(f == [-55.0, -55.0, 110.0, 110.0] for f in following), following
        assert last(plugin, "SetCursorHidden") in (None, [False])
        process.send_signal(signal.SIGTERM)
        assert process.wait(10) == 0


if __name__ == "__main__":
    for case in (arrow_follows_and_rests, halo_cycle):
        print(f"== {case.__name__}", flush=True)
        case(sys.argv[1])
    print("all passed")
