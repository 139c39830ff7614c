"""A long run of the real program on a private Xvfb under a random user: rests, bursts of device
motion, warps, monitors coming and going, style and size changes through the panel (which
writes the store), suspend, lock and unlock through a mocked logind and screen saver.

Every few seconds it samples the program's resident memory, open file descriptors, threads and
X resources (XRes: resource count and pixmap bytes of every connection the process holds);
after each long rest it checks that the cursor is shown and no overlay is mapped. At the end
it prints each figure's drift per hour (least-squares slope after a warm-up)."""

import argparse
import os
import random
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "app"))
from app_desktop import PANEL, accessible_nodes, start_accessibility_bus  # noqa: E402
from dbusmocks import (emit_active_changed, emit_prepare_for_sleep, session_call,  # noqa: E402
                       start_logind_with_session)
from spotlark_program import Desktop, Program, wait_until  # noqa: E402

from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.ext import res, xtest  # noqa: E402

SCREEN = (1280, 800)
STYLES = ["Enlarge", "Ring", "Crosshair", "Halo"]
# Longer than any hold the program may keep after an event (the wake reveal's few seconds and
# its shrink), so an overlay or a hidden cursor after it is a fault, not a reveal in progress.
CHECKED_REST = 12.0


class Sampler(threading.Thread):
    """Samples the process every `period` seconds on an X connection of its own."""

    FIGURES = ["rss_kb", "fds", "threads", "x_resources", "x_pixmap_kb"]

    def __init__(self, pid, display_name, period):
        super().__init__(daemon=True)
        self.pid = pid
        self.period = period
        self.samples = []  # (monotonic seconds, {figure: value})
        self.stop = threading.Event()
        self.x = xdisplay.Display(display_name)
        if not self.x.has_extension("X-Resource"):
            raise SystemExit("the X server has no X-Resource extension")

    def x_clients(self):
        reply = self.x.res_query_client_ids([{"client": 0, "mask": res.LocalClientPIDMask}])
        return [entry.spec.client for entry in reply.ids
                if entry.value and entry.value[0] == self.pid]

    def sample(self):
        with open(f"/proc/{self.pid}/status") as status:
            fields = dict(line.split(":", 1) for line in status if ":" in line)
        figures = {
            "rss_kb": int(fields["VmRSS"].split()[0]),
            "threads": int(fields["Threads"]),
            "fds": len(os.listdir(f"/proc/{self.pid}/fd")),
            "x_resources": 0,
            "x_pixmap_kb": 0,
        }
        for client in self.x_clients():
            resources = self.x.res_query_client_resources(client)
            figures["x_resources"] += sum(kind.count for kind in resources.types)
            pixmaps = self.x.res_query_client_pixmap_bytes(client)
            figures["x_pixmap_kb"] += (pixmaps.bytes + (pixmaps.bytes_overflow << 32)) // 1024
        return figures

    def run(self):
        while not self.stop.is_set():
            try:
                self.samples.append((time.monotonic(), self.sample()))
            except (OSError, ValueError):
                return  # the process is gone; the main loop reports that
            self.stop.wait(self.period)


class Panel:
    """The panel's style segments and Size slider, driven through AT-SPI as assistive technology
    does; the panel writes what it is given to the store."""

    def __init__(self, desktop):
        self.nodes = accessible_nodes(desktop)
        wait_until(self.nodes, 30, "spotlark on the accessibility bus")
        self.controls = None

    def find(self):
        found = {}
        for node in self.nodes() or []:
            found.setdefault((node.getRoleName(), node.name), node)
        styles = {name: node for (role, name), node in found.items()
                  if name in STYLES and role in ("check box", "radio button", "toggle button")}
        size = next((node for (role, name), node in found.items()
                     if role == "slider" and name == "Size"), None)
        if len(styles) != len(STYLES) or size is None:
            raise AssertionError(f"the panel's controls are not all there: {sorted(found)}")
        self.controls = styles, size

    def with_controls(self, action):
        for attempt in range(2):
            try:
                if self.controls is None:
                    self.find()
                return action(*self.controls)
            except Exception:
                self.controls = None
                if attempt:
                    raise

    def choose_style(self, name):
        def press(styles, _size):
            node = styles[name]
            actions = node.queryAction()
            names = [actions.getName(index) for index in range(actions.nActions)]
            chosen = next(names.index(n) for n in ("press", "Press", "toggle", "Toggle")
                          if n in names)
            actions.doAction(chosen)
        self.with_controls(press)

    def choose_size(self, rng):
        def set_value(_styles, size):
            value = size.queryValue()
            steps = int(round(value.maximumValue - value.minimumValue))
            value.currentValue = value.minimumValue + rng.randint(0, max(steps, 1))
        self.with_controls(set_value)


class Mover:
    """A random user, one action at a time."""

    def __init__(self, desktop, program, panel, rng):
        self.desktop = desktop
        self.program = program
        self.panel = panel
        self.rng = rng
        self.x = xdisplay.Display(desktop.env["DISPLAY"])
        self.second_monitor = False
        self.counts = {}
        self.checks = 0
        self.faults = []
        self.last = None

    def count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    def move_by(self, dx, dy):
        xtest.fake_input(self.x, X.MotionNotify, detail=1, x=dx, y=dy)
        self.x.sync()

    def warp(self):
        self.x.screen().root.warp_pointer(self.rng.randrange(SCREEN[0]),
                                          self.rng.randrange(SCREEN[1]))
        self.x.sync()
        self.count("warp")

    def burst(self):
        """Device motion for up to 3 s at a rate between a slow mouse and a 1000 Hz one."""
        period = self.rng.choice([0.001, 0.004, 0.008, 0.016])
        end = time.monotonic() + self.rng.uniform(0.2, 3.0)
        dx, dy = self.rng.randint(-20, 20), self.rng.randint(-20, 20)
        while time.monotonic() < end:
            if self.rng.random() < 0.05:
                dx, dy = self.rng.randint(-20, 20), self.rng.randint(-20, 20)
            self.move_by(dx, dy)
            time.sleep(period)
        self.count("burst")

    def rest(self, seconds):
        time.sleep(seconds)
        self.count("rest")

    def checked_rest(self):
        """A rest long enough for everything to settle; then the cursor must be shown and no
        overlay mapped."""
        time.sleep(CHECKED_REST)
        self.checks += 1
        overlay = self.program.overlay()
        hidden = self.cursor_hidden()
        if overlay is not None or hidden:
            self.faults.append((time.monotonic(), overlay, hidden))
            print(f"FAULT after a rest (after {self.last}): overlay {overlay}, cursor hidden "
                  f"{hidden}, pointer at {self.program.pointer()}", flush=True)

    def cursor_hidden(self):
        """Whether the framebuffer (which shows the cursor) equals a screenshot (which never
        does) around the pointer; the square is kept on the screen so that a pointer at an
        edge is still looked at, and no overlay is mapped when this is asked."""
        x, y = self.program.pointer()
        left = min(max(x - 8, 0), SCREEN[0] - 16)
        top = min(max(y - 8, 0), SCREEN[1] - 16)
        region = f"16x16+{left}+{top}"
        with_cursor = subprocess.run(
            ["convert", f"xwd:{self.desktop.framebuffer}", "-crop", region, "-depth", "8",
             "rgb:-"], capture_output=True, check=True).stdout
        without_cursor = subprocess.run(
            ["import", "-window", "root", "-crop", region, "-depth", "8", "rgb:-"],
            env=self.desktop.env, capture_output=True, check=True).stdout
        return with_cursor == without_cursor

    def display_change(self):
        xrandr = ["xrandr"]
        if self.second_monitor:
            xrandr += ["--delmonitor", "soak-second"]
        else:
            # Half of the screen as a monitor of its own, its side chosen at random.
            left = self.rng.choice([0, SCREEN[0] // 2])
            xrandr += ["--setmonitor", "soak-second",
                       f"{SCREEN[0] // 2}/169x{SCREEN[1]}/211+{left}+0", "none"]
        subprocess.run(xrandr, env=self.desktop.env, check=True, capture_output=True,
                       timeout=30)
        self.second_monitor = not self.second_monitor
        self.count("display change")

    def style(self):
        self.panel.choose_style(self.rng.choice(STYLES))
        self.count("style")

    def scale(self):
        self.panel.choose_size(self.rng)
        self.count("scale")

    def suspend(self):
        emit_prepare_for_sleep(self.desktop, True)
        time.sleep(self.rng.uniform(0.1, 2.0))
        emit_prepare_for_sleep(self.desktop, False)
        self.count("suspend")

    def lock(self):
        session_call(self.desktop, "c1", "SetLockedHint", "true")
        emit_active_changed(self.desktop, True)
        if self.rng.random() < 0.5:
            emit_prepare_for_sleep(self.desktop, True)
            emit_prepare_for_sleep(self.desktop, False)
        for _ in range(self.rng.randint(0, 3)):
            self.burst()
        emit_active_changed(self.desktop, False)
        session_call(self.desktop, "c1", "Unlock")
        session_call(self.desktop, "c1", "SetLockedHint", "false")
        self.count("lock and unlock")

    def step(self):
        actions = [
            (30, self.burst),
            (15, lambda: self.rest(self.rng.uniform(0.05, 2.0))),
            (10, self.warp),
            (8, self.checked_rest),
            (4, self.style),
            (4, self.scale),
            (2, self.display_change),
            (2, self.suspend),
            (2, self.lock),
        ]
        weights, choices = zip(*actions)
        action = self.rng.choices(choices, weights)[0]
        self.last = getattr(action, "__name__", "rest")
        action()


def drift_per_hour(points):
    """Least-squares slope of (seconds, value), per hour."""
    n = len(points)
    if n < 2:
        return 0.0
    mean_t = sum(t for t, _ in points) / n
    mean_v = sum(v for _, v in points) / n
    spread = sum((t - mean_t) ** 2 for t, _ in points)
    if spread == 0:
        return 0.0
    return 3600.0 * sum((t - mean_t) * (v - mean_v) for t, v in points) / spread


def report(samples, warmup, mover, minutes):
    start = samples[0][0]
    steady = [(t - start, f) for t, f in samples if t - start >= warmup]
    print(f"\nSoak: {minutes:.1f} min, {len(samples)} samples, "
          f"drift fitted over the {len(steady)} after a {warmup:.0f} s warm-up")
    print("actions: " + ", ".join(f"{k} {v}" for k, v in sorted(mover.counts.items())))
    print(f"checked rests: {mover.checks}, faults (overlay mapped or cursor hidden): "
          f"{len(mover.faults)}")
    # The second half alone tells growth that goes on from growth that levels off early.
    half = steady[len(steady) // 2:]
    print(f"{'figure':<12} {'first':>10} {'last':>10} {'min':>10} {'max':>10} {'drift/h':>10} "
          f"{'2nd half':>10}")
    for figure in Sampler.FIGURES:
        values = [f[figure] for _, f in steady] or [samples[-1][1][figure]]
        drift = drift_per_hour([(t, f[figure]) for t, f in steady])
        late = drift_per_hour([(t, f[figure]) for t, f in half])
        print(f"{figure:<12} {values[0]:>10} {values[-1]:>10} {min(values):>10} "
              f"{max(values):>10} {drift:>10.1f} {late:>10.1f}")


def write_samples(samples, path):
    start = samples[0][0]
    with open(path, "w") as out:
        out.write("seconds," + ",".join(Sampler.FIGURES) + "\n")
        for t, figures in samples:
            out.write(f"{t - start:.1f}," + ",".join(str(figures[f]) for f in Sampler.FIGURES)
                      + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--minutes", type=float, default=30.0)
    parser.add_argument("--period", type=float, default=5.0, help="seconds between samples")
    parser.add_argument("--warmup", type=float, default=120.0, help="seconds left out of the fit")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--samples", help="also write every sample to this CSV file")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    print(f"seed {seed}", flush=True)

    with Desktop() as desktop:
        desktop.start_xvfb(f"{SCREEN[0]}x{SCREEN[1]}x24")
        desktop.start_bus("system")
        desktop.start_bus("session")
        start_logind_with_session(desktop, "c1")
        desktop.env["XDG_SESSION_ID"] = "c1"
        start_accessibility_bus(desktop)
        # Reveals as often as a user can make them: the lowest threshold, no cooldown.
        program = Program(desktop, args.binary, preferences={
            "welcome.hasShownWelcome": True,
            "cursorOverlay.movementThreshold": 50,
            "cursorOverlay.cooldownDuration": 0,
        })
        program.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        program.start()
        wait_until(lambda: program.overlay() is None and _panel_shown(program), 30,
                   "the panel window")
        panel = Panel(desktop)
        mover = Mover(desktop, program, panel, rng)
        sampler = Sampler(program.process.pid, desktop.env["DISPLAY"], args.period)
        sampler.start()

        began = time.monotonic()
        next_note = began + 300
        while time.monotonic() - began < args.minutes * 60:
            if program.process.poll() is not None:
                raise SystemExit(f"the program ended with {program.process.returncode}:\n"
                                 + program.log()[-4000:])
            mover.step()
            if time.monotonic() >= next_note:
                next_note += 300
                latest = sampler.samples[-1][1] if sampler.samples else {}
                print(f"{(time.monotonic() - began) / 60:5.1f} min {latest}", flush=True)
        mover.checked_rest()
        sampler.stop.set()
        sampler.join()
        report(sampler.samples, args.warmup, mover, (time.monotonic() - began) / 60)
        if args.samples:
            write_samples(sampler.samples, args.samples)
        assert program.terminate() == 0
    return 1 if mover.faults else 0


def _panel_shown(program):
    from app_desktop import viewable
    return viewable(program, PANEL)


if __name__ == "__main__":
    sys.exit(main())
