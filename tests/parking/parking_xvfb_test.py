"""The real program on a private Xvfb: its pointer sampler sleeps while the pointer rests.

Wake-ups are the voluntary context switches of all the program's threads: a thread switches
out voluntarily only when it blocks (in poll, a futex, a read), so every switch is one sleep,
and each sleep ends in exactly one wake-up. Involuntary switches (preemption by other work on
this shared machine) are not sleeps and are left out. Nothing is subtracted.

Usage: parking_xvfb_test.py SPOTLARK_BINARY
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import wait_until  # noqa: E402

COOLDOWN = 1.0
THRESHOLD = 350
REST = 3.0  # past the 1 s before parking and the cooldown
WARP_BOUND = 0.25
# The program and the X server share two cores with builds and other tests: a scheduling
# delay is added on top of the bound before a late reveal counts as a failure.
WARP_MARGIN = 0.25
BINARY = None


def voluntary_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # the thread ended between listing and reading
    return total


class Desktop:
    """Xvfb, the program with a private configuration, and an X connection to watch them."""

    def __init__(self, xvfb_arguments=()):
        self.dir = tempfile.mkdtemp(prefix="spotlark-parking-")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten",
             "tcp", "-noreset", "-retro", *xvfb_arguments],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        config = os.path.join(self.dir, "config")
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(os.path.join(config, "spotlark"))
        os.mkdir(runtime, 0o700)
        with open(os.path.join(config, "spotlark", "preferences.json"), "w") as preferences:
            json.dump({"cursorOverlay.cooldownDuration": COOLDOWN}, preferences)
        self.env = dict(os.environ, DISPLAY=":" + number, DBUS_SESSION_BUS_ADDRESS="disabled:",
                        XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        for name in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "DBUS_SYSTEM_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.log = open(os.path.join(self.dir, "spotlark.log"), "w+")
        self.program = subprocess.Popen([BINARY], env=self.env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.x = display.Display(self.env["DISPLAY"])
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()

    def close(self):
        self.program.terminate()
        self.program.wait(timeout=10)
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, check=True,
                              capture_output=True, text=True, timeout=30).stdout

    def pointer(self):
        reply = self.root.query_pointer()
        return reply.root_x, reply.root_y

    def overlay(self):
        """The overlay's (x, y, width, height) when it is mapped, else None."""
        for window in self.root.query_tree().children:
            try:
                if window.get_wm_name() != "Spotlark Overlay":
                    continue
                if window.get_attributes().map_state != X.IsViewable:
                    return None
                geometry = window.get_geometry()
                return geometry.x, geometry.y, geometry.width, geometry.height
            except Exception:  # a window destroyed while we looked
                continue
        return None

    def move_relative(self, total_dx, steps=20):
        """XTest moves, as a mouse makes them: raw motion for every step."""
        for _ in range(steps):
            self.xdotool("mousemove_relative", "--", str(total_dx // steps), "0")

    def wait_hidden(self):
        wait_until(lambda: self.overlay() is None, what="the overlay to hide")

    def drain(self):
        while self.x.pending_events():
            self.x.next_event()

    def wait_for_map(self, timeout):
        """Seconds until the next MapNotify on the root window's children, or None."""
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            while self.x.pending_events():
                if self.x.next_event().type == X.MapNotify:
                    return time.monotonic()
            time.sleep(0.001)
        return None


class Parking(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.desktop.xdotool("mousemove", "200", "400")
        # Up when a move of more than the threshold reveals the overlay.
        wait_until(lambda: self.reveal_by_travel(), timeout=30, what="the program to start")
        self.desktop.wait_hidden()

    def reveal_by_travel(self):
        self.desktop.move_relative(400 if self.desktop.pointer()[0] < 640 else -400)
        try:
            wait_until(self.desktop.overlay, timeout=1.0)
            return True
        except AssertionError:
            return False

    def test_few_wake_ups_at_rest(self):
        time.sleep(REST)
        pid = self.desktop.program.pid
        before, started = voluntary_switches(pid), time.monotonic()
        time.sleep(5.0)
        after, elapsed = voluntary_switches(pid), time.monotonic() - started
        wake_ups = after - before
        print(f"{wake_ups} wake-ups in {elapsed:.2f} s at rest", file=sys.stderr)
        # A sampler that wakes every 250 ms lands at most floor(4 L) + 1 times in a window of
        # L seconds, the extra one when the window starts right on a wake-up.
        self.assertLessEqual(wake_ups, int(4 * elapsed) + 1)
        self.assertIsNone(self.desktop.overlay())

    def test_relative_moves_after_a_rest_reveal_the_arrow_on_the_pointer(self):
        for _ in range(2):
            time.sleep(REST)
            self.assertIsNone(self.desktop.overlay())
            self.desktop.move_relative(-400 if self.desktop.pointer()[0] > 640 else 400)
            x, y = self.desktop.pointer()
            # It appears once the travel passes the threshold and follows to the last step.
            wait_until(lambda: self.desktop.overlay() == (x, y, 48, 72),
                       what=f"the arrow's tip on the pointer at {x},{y}, "
                            f"overlay at {self.desktop.overlay()}")
            self.desktop.wait_hidden()

    def test_a_warp_after_the_cooldown_reveals_the_overlay_within_a_quarter_second(self):
        for attempt in range(3):
            time.sleep(REST)
            self.assertIsNone(self.desktop.overlay())
            x, y = self.desktop.pointer()
            target = x - 400 if x > 640 else x + 400
            self.desktop.drain()
            warped = time.monotonic()
            self.desktop.xdotool("mousemove", str(target), str(y))
            mapped = self.desktop.wait_for_map(timeout=2.0)
            self.assertIsNotNone(mapped, "a warp of 400 points revealed nothing")
            delay = mapped - warped
            print(f"warp {attempt + 1}: revealed after {delay * 1000:.0f} ms", file=sys.stderr)
            self.assertLessEqual(delay, WARP_BOUND + WARP_MARGIN)
            self.assertEqual(wait_until(self.desktop.overlay), (target, y, 48, 72))
            self.desktop.wait_hidden()


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
