"""The real program on a private Xvfb split into monitors: the overlay's window sits exactly
on the pointer's tip (the arrow) or centred on it (the rings) on every monitor, for monitors
side by side and stacked, of different sizes, with the primary monitor away from the origin,
with monitors added and removed while the program runs, and at device pixel ratios 1, 1.5
and 2 (set through Xft.dpi, as desktops do, or QT_SCALE_FACTOR). Its size counts in points:
the arrow's 48x72 points are 72x108 device pixels at ratio 1.5 and 96x144 at 2.

Usage: screen_layouts_test.py SPOTLARK_BINARY
"""
import math
import os
import subprocess
import sys
import time
import unittest

from Xlib import Xatom

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spotlark_program import Desktop, Program  # noqa: E402

BINARY = None

# name: (Xvfb screen, monitors as (name, x, y, width, height, primary), pointer positions)
LAYOUTS = {
    "side by side, primary on the right": (
        "2560x1024x24",
        [("left", 0, 0, 1280, 1024, False), ("right", 1280, 0, 1280, 1024, True)],
        [(300, 500), (2001, 701)]),
    "different sizes side by side, primary on the right": (
        "3200x1080x24",
        [("wide", 0, 0, 1920, 1080, False), ("small", 1920, 0, 1280, 1024, True)],
        [(1000, 900), (2500, 300)]),
    "stacked, primary below": (
        "1280x2048x24",
        [("top", 0, 0, 1280, 1024, False), ("bottom", 0, 1024, 1280, 1024, True)],
        [(640, 300), (500, 1800)]),
}

# label: (ratio, Xft.dpi or None, extra environment)
RATIOS = {
    "ratio 1": (1.0, None, {}),
    "ratio 1.5 from Xft.dpi 144": (1.5, 144, {}),
    "ratio 2 from Xft.dpi 192": (2.0, 192, {}),
    "ratio 1.5 from QT_SCALE_FACTOR": (1.5, None, {"QT_SCALE_FACTOR": "1.5"}),
    "ratio 2 from QT_SCALE_FACTOR": (2.0, None, {"QT_SCALE_FACTOR": "2"}),
}

# Any movement after no rest reveals the overlay, so each position is one short test.
PREFERENCES = {"cursorOverlay.cooldownDuration": 0, "cursorOverlay.movementThreshold": 0}


def rounded(value):
    return math.floor(value + 0.5)


def expected_window(style, pointer, ratio):
    """Edges rounded half up to device pixels, as the window's geometry is."""
    x, y = pointer
    if style == "enlarge":
        width, height = 48 * ratio, 72 * ratio
        left, top = x, y
    else:
        width = height = 90 * ratio
        left, top = x - width / 2, y - height / 2
    return (rounded(left), rounded(top), rounded(left + width) - rounded(left),
            rounded(top + height) - rounded(top))


class LayoutDesktop:
    def __init__(self, test, screen, monitors, dpi, environment):
        desktop = Desktop()
        test.addCleanup(desktop.__exit__)
        desktop.start_xvfb(screen)
        desktop.env.pop("QT_SCALE_FACTOR", None)
        desktop.env.update(environment)
        self.desktop = desktop
        self.program = None
        from Xlib import display as xdisplay
        self.x = xdisplay.Display(desktop.env["DISPLAY"])
        test.addCleanup(self.x.close)
        self.root = self.x.screen().root
        # The first monitor takes over Xvfb's one output, whose own monitor would otherwise
        # cover the whole screen as well.
        for index, monitor in enumerate(monitors):
            self.add_monitor(*monitor, output="screen" if index == 0 else "none")
        if dpi is not None:
            self.root.change_property(self.x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                      f"Xft.dpi:\t{dpi}\n".encode())
        self.x.sync()

    def xrandr(self, *arguments):
        subprocess.run(["xrandr", *arguments], env=self.desktop.env, check=True,
                       capture_output=True, timeout=30)

    def add_monitor(self, name, x, y, width, height, primary, output="none"):
        """As a user sets one up: `xrandr --setmonitor`, geometry in pixels and millimetres;
        a name starting with * makes the monitor the primary one."""
        geometry = f"{width}/{width * 254 // 960}x{height}/{height * 254 // 960}+{x}+{y}"
        self.xrandr("--setmonitor", ("*" if primary else "") + name, geometry, output)

    def remove_monitor(self, name):
        self.xrandr("--delmonitor", name)

    def monitors(self):
        return subprocess.run(["xrandr", "--listmonitors"], env=self.desktop.env,
                              capture_output=True, text=True, timeout=30).stdout.strip()

    def start(self, style="enlarge"):
        self.program = Program(self.desktop, BINARY, preferences=dict(PREFERENCES,
                                                                      **{"cursorOverlay.style": style}))
        self.program.warp_to(50, 50)
        self.program.start()
        return self.program

    def overlay_at(self, pointer, expected, what):
        """Reveals the overlay at `pointer` by a device move onto it and waits for `expected`.

        The overlay hides 0.15 s after the move, so it is looked at without pause, and the
        move is made again if it came and went unseen."""
        program = self.program
        seen = []
        for _ in range(3):
            program.wait_for_no_overlay()
            program.warp_to(pointer[0] - 3, pointer[1])
            time.sleep(0.05)
            program.move_by(3, 0)
            self.assertEqual(program.pointer(), pointer)
            appeared = False
            deadline = time.monotonic() + 10.0
            while time.monotonic() < deadline:
                geometry = program.overlay()
                if geometry == expected:
                    return
                if geometry is not None:
                    appeared = True
                    if geometry not in seen:
                        seen.append(geometry)
                elif appeared:
                    break
        raise AssertionError(f"{what}: expected {expected}, saw {seen} "
                             f"(monitors {self.monitors()})")

    def assertEqual(self, first, second):
        if first != second:
            raise AssertionError(f"{first} != {second}")


class ScreenLayouts(unittest.TestCase):
    def check(self, layout, ratio_label, style="enlarge"):
        screen, monitors, pointers = LAYOUTS[layout]
        ratio, dpi, environment = RATIOS[ratio_label]
        desktop = LayoutDesktop(self, screen, monitors, dpi, environment)
        desktop.start(style)
        for pointer in pointers:
            desktop.overlay_at(pointer, expected_window(style, pointer, ratio),
                               f"{style} at {pointer}, {layout}, {ratio_label}")

    def test_the_arrow_sits_on_the_tip_on_every_monitor(self):
        for layout in LAYOUTS:
            for ratio_label in RATIOS:
                with self.subTest(layout=layout, ratio=ratio_label):
                    self.check(layout, ratio_label)

    def test_the_ring_is_centred_on_every_monitor(self):
        for ratio_label in ("ratio 1", "ratio 1.5 from Xft.dpi 144", "ratio 2 from QT_SCALE_FACTOR"):
            with self.subTest(ratio=ratio_label):
                self.check("side by side, primary on the right", ratio_label, style="ring")

    def test_monitors_added_and_removed_while_running(self):
        ratio, dpi, environment = RATIOS["ratio 1.5 from Xft.dpi 144"]
        desktop = LayoutDesktop(self, "2560x1024x24", [("left", 0, 0, 1280, 1024, True)], dpi,
                                environment)
        desktop.start()
        desktop.overlay_at((400, 300), expected_window("enlarge", (400, 300), ratio),
                           "arrow before any change")
        desktop.add_monitor("right", 1280, 0, 1280, 1024, True)
        desktop.overlay_at((2001, 701), expected_window("enlarge", (2001, 701), ratio),
                           "arrow on a monitor added to the right, now primary")
        desktop.remove_monitor("left")
        desktop.overlay_at((1500, 200), expected_window("enlarge", (1500, 200), ratio),
                           "arrow after the first monitor went away")
        desktop.add_monitor("left", 0, 0, 1280, 1024, True)
        desktop.remove_monitor("right")
        desktop.overlay_at((100, 900), expected_window("enlarge", (100, 900), ratio),
                           "arrow after the monitors were swapped back")


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
