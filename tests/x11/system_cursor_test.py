#!/usr/bin/python3
"""Hiding the system pointer, seen in Xvfb's framebuffer (screenshots never hold the cursor).

usage: system_cursor_test.py DRIVER
"""
import subprocess
import sys
import time
import unittest

from xserver import Driver, Xvfb, wait_until

DRIVER = None
AREA = "64x64+268+268"  # around the pointer at (300, 300)


class SystemCursorTest(unittest.TestCase):
    def setUp(self):
        self.xvfb = Xvfb().__enter__()
        self.addCleanup(self.xvfb.__exit__)
        self.xvfb.run("xdotool", "mousemove", "300", "300")

    def cursor_pixels(self):
        """How many pixels of the area differ between the framebuffer and a screenshot."""
        shot = subprocess.run(["import", "-window", "root", "-crop", AREA, "+repage", "png:-"],
                              env=self.xvfb.env, capture_output=True, timeout=30).stdout
        frame = subprocess.run(["convert", "xwd:" + self.xvfb.framebuffer, "-crop", AREA,
                                "+repage", "png:-"], capture_output=True, timeout=30).stdout
        with open(self.xvfb.tmp + "/shot.png", "wb") as f:
            f.write(shot)
        with open(self.xvfb.tmp + "/frame.png", "wb") as f:
            f.write(frame)
        result = subprocess.run(["compare", "-metric", "AE", self.xvfb.tmp + "/shot.png",
                                 self.xvfb.tmp + "/frame.png", "null:"],
                                capture_output=True, text=True, timeout=30)
        return int(float(result.stderr.split()[0]))

    def test_hide_and_show_nest(self):
        driver = Driver(self.xvfb, DRIVER)
        self.addCleanup(driver.close)
        wait_until(lambda: self.cursor_pixels() > 0, what="cursor visible at first")
        driver("hide")
        driver("hide")
        wait_until(lambda: self.cursor_pixels() == 0, what="cursor hidden")
        driver("show")
        self.assertEqual(self.cursor_pixels(), 0, "one show does not undo two hides")
        driver("show")
        wait_until(lambda: self.cursor_pixels() > 0, what="cursor shown again")
        driver("show")  # unbalanced: ignored, and the driver keeps answering
        driver("hide")
        wait_until(lambda: self.cursor_pixels() == 0, what="cursor hidden again")

    def test_cursor_comes_back_while_the_main_thread_hangs(self):
        driver = Driver(self.xvfb, DRIVER)
        self.addCleanup(driver.close)
        wait_until(lambda: self.cursor_pixels() > 0, what="cursor visible at first")
        driver("hide")
        wait_until(lambda: self.cursor_pixels() == 0, what="cursor hidden")
        time.sleep(2.5)  # a main thread that answers keeps it hidden
        self.assertEqual(self.cursor_pixels(), 0, "shown while the main thread answered")
        self.assertEqual(driver("restored"), "0")

        driver.send("hang")
        wait_until(lambda: self.cursor_pixels() > 0, what="cursor back during the hang")
        driver.send("resume")
        driver.answer("hang")
        wait_until(lambda: driver("restored") == "1", what="the main thread told of it")
        driver("show")  # its hide was undone already: ignored
        self.assertGreater(self.cursor_pixels(), 0)
        driver("hide")
        wait_until(lambda: self.cursor_pixels() == 0, what="hidden again after the hang")
        driver("show")
        wait_until(lambda: self.cursor_pixels() > 0, what="one show for the new hide")

    def test_cursor_comes_back_when_the_process_dies(self):
        driver = Driver(self.xvfb, DRIVER)
        driver("hide")
        wait_until(lambda: self.cursor_pixels() == 0, what="cursor hidden")
        driver.process.kill()
        driver.process.wait()
        wait_until(lambda: self.cursor_pixels() > 0, what="cursor back after kill")


if __name__ == "__main__":
    DRIVER = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
