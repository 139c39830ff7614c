"""The real program on a private Xvfb: its pointer sampler sleeps while the pointer rests.

Wake-ups are the voluntary context switches of all the program's threads: a thread switches
out voluntarily only when it blocks (in poll, a futex, a read), so every switch is one sleep,
and each sleep ends in exactly one wake-up. Involuntary switches (preemption by other work on
this shared machine) are not sleeps and are left out. Nothing is subtracted.

Usage: parking_xvfb_test.py SPOTLARK_BINARY
"""
import os
import sys
import time
import unittest

from Xlib import X

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spotlark_program import Desktop, Program, wait_until  # noqa: E402

COOLDOWN = 1.0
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


class ParkingProgram(Program):
    """The program with a short cooldown, watched for its overlay being mapped."""

    def __init__(self, desktop):
        super().__init__(desktop, BINARY, preferences={"cursorOverlay.cooldownDuration": COOLDOWN})
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()

    def move_relative(self, total_dx, steps=20):
        """XTest moves, as a mouse makes them: raw motion for every step."""
        for _ in range(steps):
            self.move_by(total_dx // steps, 0)

    def drain(self):
        while self.x.pending_events():
            self.x.next_event()

    def wait_for_map(self, timeout):
        """The monotonic time of the next MapNotify among the root window's children, or None."""
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            while self.x.pending_events():
                if self.x.next_event().type == X.MapNotify:
                    return time.monotonic()
            time.sleep(0.001)
        return None


class Parking(unittest.TestCase):
    def setUp(self):
        desktop = Desktop()
        self.addCleanup(desktop.__exit__)
        desktop.start_xvfb()
        self.desktop = ParkingProgram(desktop)
        self.desktop.warp_to(200, 400)
        self.desktop.start()
        # The first movement after the start counts as after a rest.
        self.desktop.move_relative(400)
        self.desktop.wait_for_overlay()
        self.desktop.wait_for_no_overlay()

    def test_few_wake_ups_at_rest(self):
        time.sleep(REST)
        pid = self.desktop.process.pid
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
            self.desktop.wait_for_no_overlay()

    def test_a_warp_after_the_cooldown_reveals_the_overlay_within_a_quarter_second(self):
        for attempt in range(3):
            time.sleep(REST)
            self.assertIsNone(self.desktop.overlay())
            x, y = self.desktop.pointer()
            target = x - 400 if x > 640 else x + 400
            self.desktop.drain()
            warped = time.monotonic()
            self.desktop.warp_to(target, y)
            mapped = self.desktop.wait_for_map(timeout=2.0)
            self.assertIsNotNone(mapped, "a warp of 400 points revealed nothing")
            delay = mapped - warped
            print(f"warp {attempt + 1}: revealed after {delay * 1000:.0f} ms", file=sys.stderr)
            self.assertLessEqual(delay, WARP_BOUND + WARP_MARGIN)
            self.assertEqual(wait_until(self.desktop.overlay), (target, y, 48, 72))
            self.desktop.wait_for_no_overlay()


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
