"""Device motion reaches the real motion monitor on a private Xvfb, also while another client
holds a pointer grab (a held button, an open menu, a window being dragged).

Usage: raw_motion_test.py MOTION_DRIVER
"""
import os
import subprocess
import sys
import unittest

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, Lines, grab_pointer_elsewhere  # noqa: E402

DRIVER = None


class RawMotion(unittest.TestCase):
    def start(self):
        desktop = Desktop()
        self.addCleanup(desktop.__exit__)
        desktop.start_xvfb()
        desktop.env["QT_QPA_PLATFORM"] = "xcb"
        self.x = xdisplay.Display(desktop.env["DISPLAY"])
        self.addCleanup(self.x.close)
        self.x.screen().root.warp_pointer(600, 400)
        self.x.sync()
        process = desktop.spawn([DRIVER], stdout=subprocess.PIPE)
        self.lines = Lines(process.stdout)
        self.lines.expect("^ready$")

    def move_by(self, dx, dy):
        xtest.fake_input(self.x, X.MotionNotify, detail=1, x=dx, y=dy)
        self.x.sync()

    def test_motion_is_reported_while_watching(self):
        self.start()
        self.move_by(25, 0)
        self.lines.expect(r"^motion \d+ \d+$")

    def test_motion_is_reported_while_another_client_grabs_the_pointer(self):
        self.start()
        self.addCleanup(grab_pointer_elsewhere(self.x.get_display_name()).close)
        self.move_by(25, 0)
        self.lines.expect(r"^motion \d+ \d+$")


if __name__ == "__main__":
    DRIVER = sys.argv.pop(1)
    unittest.main(verbosity=2)
