#!/usr/bin/python3
"""The shown overlay following device motion by itself, between the engine's samples, as
other X clients see it on a private Xvfb.

usage: pointer_follower_test.py DRIVER
"""
import sys
import threading
import time
import unittest

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

from xserver import driver_desktop, grab_pointer_elsewhere, wait_until

DRIVER = None
# The arrow at scale 3 hangs below the tip: its frame's origin is 72 points under the pointer.
ARROW_OFFSET = "follow 0 -72"
SCREEN_HEIGHT = 800


class FastDevice:
    """A 500 Hz mouse moving to and fro on a connection of its own, from a thread, while the
    test talks to the driver."""

    def __init__(self, display_name):
        self.x = xdisplay.Display(display_name)
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.run)

    def run(self):
        start = time.monotonic()
        step = 0
        while not self.stopping.is_set():
            xtest.fake_input(self.x, X.MotionNotify, detail=1, x=2 if step % 2 else -2, y=0)
            self.x.flush()
            step += 1
            time.sleep(max(0.0, start + step / 500 - time.monotonic()))
        self.x.sync()

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stopping.set()
        self.thread.join()
        self.x.close()


class PointerFollowerTest(unittest.TestCase):
    def setUp(self):
        self.xvfb, self.driver, self.x = driver_desktop(self, DRIVER)
        self.x.screen().root.warp_pointer(500, 400)
        self.x.sync()
        self.driver("style enlarge")
        self.driver("frame 500 328 48 72")
        self.driver("alpha 1")
        self.driver("front")
        self.window = self.overlay_window()

    def visible_overlays(self):
        return [int(i) for i in self.xvfb.run("xdotool", "search", "--onlyvisible", "--name",
                                              "^Spotlark Overlay$").split()]

    def overlay_window(self):
        ids = self.visible_overlays()
        self.assertEqual(len(ids), 1)
        return self.x.create_resource_object("window", ids[0])

    def position(self):
        geometry = self.window.get_geometry()
        return geometry.x, geometry.y

    def pointer(self):
        reply = self.x.screen().root.query_pointer()
        return reply.root_x, reply.root_y

    def device_move(self, dx, dy):
        xtest.fake_input(self.x, X.MotionNotify, detail=1, x=dx, y=dy)
        self.x.sync()

    def wait_for_position(self, position, what):
        wait_until(lambda: self.position() == position, what=what)

    def stays_at(self, position, seconds=0.3):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.position() != position:
                return False
            time.sleep(0.02)
        return True

    def test_device_motion_moves_the_window_and_reports_the_pointer(self):
        self.driver(ARROW_OFFSET)
        self.device_move(30, 20)
        self.wait_for_position((530, 420), "the window on the moved pointer")
        self.assertEqual(self.driver("followed"), f"530 {SCREEN_HEIGHT - 420}")
        self.assertEqual(self.driver("followed"), "none", "a followed position is told once")
        self.assertEqual(self.driver.info()["frame"], "530,308,48,72")

    def test_the_window_follows_while_another_client_grabs_the_pointer(self):
        self.addCleanup(grab_pointer_elsewhere(self.xvfb.display).close)
        self.driver(ARROW_OFFSET)
        self.device_move(-40, 10)
        self.wait_for_position((460, 410), "the window on the pointer during a grab")

    def test_a_fast_device_is_followed_at_a_bounded_rate_to_where_it_stops(self):
        self.driver(ARROW_OFFSET)
        self.window.change_attributes(event_mask=X.StructureNotifyMask)
        self.x.sync()
        while self.x.pending_events():
            self.x.next_event()
        # A 1000 Hz mouse for half a second.
        start = time.monotonic()
        for step in range(500):
            xtest.fake_input(self.x, X.MotionNotify, detail=1, x=1 if step % 2 else -1,
                             y=1 if step % 5 == 0 else 0)
            self.x.flush()
            time.sleep(max(0.0, start + (step + 1) / 1000 - time.monotonic()))
        elapsed = time.monotonic() - start
        self.x.sync()
        self.wait_for_position(self.pointer(), "the window where the pointer stopped")
        time.sleep(0.1)
        moves = 0
        while self.x.pending_events():
            if self.x.next_event().type == X.ConfigureNotify:
                moves += 1
        # A period waits 6 ms at least on the server's millisecond clock, so more than 5 ms:
        # one move per period, and a few for timing slack.
        self.assertGreater(moves, 0)
        self.assertLessEqual(moves, elapsed * 1000 / 5 + 5)

    def test_a_fast_device_has_the_follower_hold_sampling_until_it_rests(self):
        self.driver(ARROW_OFFSET)
        self.assertEqual(self.driver("hold"), "free", "nothing moves: the engine samples")
        started = time.monotonic()
        with FastDevice(self.xvfb.display):
            wait_until(lambda: self.driver("hold") == "held", what="the follower reading")
        wait_until(lambda: self.driver("handedback") != "none", what="sampling handed back")
        # The time since the window's last move for the device, which came after it started.
        since = float(self.driver("handedback"))
        self.assertGreaterEqual(since, 0.0)
        self.assertLess(since, time.monotonic() - started)
        self.wait_for_position(self.pointer(), "the window where the pointer stopped")
        # After the periods, a single move is followed as before.
        x, y = self.pointer()
        self.device_move(30, 20)
        self.wait_for_position((x + 30, y + 20), "the window following a slow move")

    def test_stopping_following_hands_sampling_back(self):
        self.driver(ARROW_OFFSET)
        with FastDevice(self.xvfb.display):
            wait_until(lambda: self.driver("hold") == "held", what="the follower reading")
            self.driver("unfollow")
            wait_until(lambda: self.driver("handedback") != "none", what="sampling handed back")
            self.assertEqual(self.driver("hold"), "free", "not following: nothing to hold")

    def test_a_frame_set_while_following_goes_to_where_the_pointer_is(self):
        self.driver(ARROW_OFFSET)
        self.x.screen().root.warp_pointer(700, 300)  # a program's move: no device reports it
        self.x.sync()
        self.assertTrue(self.stays_at((500, 400)), "a warp alone does not move the window")
        # A sample taken on the way, with the pointer at (600, 350): by now it is further on.
        self.driver(f"frame 600 {SCREEN_HEIGHT - 350 - 72} 48 72")
        self.wait_for_position((700, 300), "the window on the pointer, not on the old sample")
        self.assertTrue(self.stays_at((700, 300)))

    def test_while_asked_a_programs_move_is_followed_and_counts_as_followed_motion(self):
        self.driver(ARROW_OFFSET)
        self.driver("checkmoves 0.0333")
        self.assertTrue(self.stays_at((500, 400)), "a still pointer moves nothing")
        self.assertEqual(self.driver("since"), "none")
        self.device_move(30, 20)
        self.wait_for_position((530, 420), "the window on the moved pointer")
        self.driver("followed")
        self.x.screen().root.warp_pointer(700, 300)
        self.x.sync()
        self.wait_for_position((700, 300), "the window on the warped pointer")
        self.assertEqual(self.driver("followed"), f"700 {SCREEN_HEIGHT - 300}")
        self.assertLess(float(self.driver("since")), 1.0)

        # The checks outlast a restart of following, and end when asked.
        self.driver("unfollow")
        self.driver(ARROW_OFFSET)
        self.x.screen().root.warp_pointer(650, 350)
        self.x.sync()
        self.wait_for_position((650, 350), "the window on the pointer warped again")
        self.driver("checkmoves off")
        self.x.screen().root.warp_pointer(600, 300)
        self.x.sync()
        self.assertTrue(self.stays_at((650, 350)), "no checks: a warp alone moves nothing")

    def test_a_window_mapped_just_after_a_fast_device_stops_goes_below_the_window(self):
        """While a fast device moves the window, each move puts it back on top, and the
        stacking events, which would report each of those moves, are not asked for. A window
        mapped after the last move is found when they are asked for again."""
        self.driver(ARROW_OFFSET)
        root = self.x.screen().root

        def stacking_asked():
            return bool(root.get_attributes().all_event_masks & X.SubstructureNotifyMask)

        def above_other():
            stacking = [w.id for w in root.query_tree().children]
            return stacking.index(self.window.id) > stacking.index(other.id)

        self.assertTrue(stacking_asked(), "shown: the stacking events are asked for")
        with FastDevice(self.xvfb.display):
            wait_until(lambda: self.driver("hold") == "held", what="the follower reading")
            wait_until(lambda: not stacking_asked(), what="the stacking events left unasked")
            # The main thread, which asks for them again, waits until the window is mapped.
            self.driver.send("hang")
        try:
            time.sleep(0.05)  # the follower's last period is over: no move raises the window
            # Made now, to be made on top.
            other = root.create_window(450, 350, 200, 200, 0, self.x.screen().root_depth,
                                       X.InputOutput, X.CopyFromParent, override_redirect=True)
            other.map()
            self.x.sync()
            self.assertFalse(above_other(), "a window mapped later starts on top")
        finally:
            self.driver.send("resume")
            self.driver.answer("hang")
        wait_until(above_other, what="the window above the one mapped after the device stopped")
        wait_until(stacking_asked, what="the stacking events asked for again at rest")

    def test_a_window_mapped_over_the_moving_window_goes_below_it_at_the_next_move(self):
        self.driver(ARROW_OFFSET)
        root = self.x.screen().root
        other = root.create_window(450, 350, 200, 200, 0, self.x.screen().root_depth,
                                   X.InputOutput, X.CopyFromParent, override_redirect=True)

        def above_other():
            stacking = [w.id for w in root.query_tree().children]
            return stacking.index(self.window.id) > stacking.index(other.id)

        # The main thread, which reads the stacking events, hangs: the follower alone acts.
        self.driver.send("hang")
        try:
            other.map()
            self.x.sync()
            self.assertFalse(above_other(), "a window mapped later starts on top")
            self.device_move(10, 0)
            wait_until(above_other, what="the moved window above the one mapped over it")
        finally:
            self.driver.send("resume")
            self.driver.answer("hang")

    def halo_pixels(self):
        return self.x.screen().root.get_image(445, 345, 110, 110, X.ZPixmap, 0xffffffff).data

    def test_the_followed_halo_turns_on_while_the_main_thread_hangs(self):
        self.driver("style haloRing")
        self.driver(f"frame 445 {SCREEN_HEIGHT - 455} 110 110")  # centred on the pointer
        for following in (True, False):
            with self.subTest(following=following):
                self.driver("follow -55 -55" if following else "unfollow")
                time.sleep(1.0)  # more than a turn: the server keeps every picture
                self.driver.send("hang")
                first = self.halo_pixels()
                time.sleep(0.15)
                second = self.halo_pixels()
                self.driver.send("resume")
                self.driver.answer("hang")
                self.assertEqual(first != second, following,
                                 "the follower's thread turns the halo, the main thread not")
                time.sleep(0.15)
                self.assertNotEqual(self.halo_pixels(), second, "turning after the hang")

    def test_taking_the_halo_back_while_a_fast_device_moves_it_keeps_it_following(self):
        """Taking the turning halo back waits for a round trip on the follower's connection,
        which may read the answer the follower waits for: it must still find it."""
        self.driver("style haloRing")
        self.driver(f"frame 445 {SCREEN_HEIGHT - 455} 110 110")
        self.driver("follow -55 -55")
        time.sleep(1.0)  # the server keeps every picture: the follower turns them
        with FastDevice(self.xvfb.display):
            wait_until(lambda: self.driver("hold") == "held", what="the follower reading")
            for step in range(150):
                self.driver("alpha 0.9" if step % 2 else "alpha 1")
                time.sleep(0.01)
        x, y = self.pointer()
        self.wait_for_position((x - 55, y - 55), "the halo where the pointer stopped")

    def test_a_window_made_anew_for_a_compositor_goes_on_following(self):
        self.driver(ARROW_OFFSET)
        self.device_move(30, 20)
        self.wait_for_position((530, 420), "the window on the moved pointer")
        compositor = self.xvfb.start("xcompmgr")
        self.addCleanup(compositor.wait, timeout=10)
        self.addCleanup(compositor.terminate)
        wait_until(lambda: self.driver.info()["compositing"] == "1", what="compositor noticed")
        made_anew = wait_until(lambda: (ids := self.visible_overlays()) and len(ids) == 1 and
                               ids[0] != self.window.id and ids[0], what="the window made anew")
        self.window = self.x.create_resource_object("window", made_anew)
        self.assertEqual(self.position(), (530, 420))
        self.device_move(-50, 10)
        self.wait_for_position((480, 430), "the new window on the moved pointer")

    def test_after_following_frames_apply_as_set_and_devices_no_longer_move_the_window(self):
        self.driver(ARROW_OFFSET)
        self.device_move(30, 20)
        self.wait_for_position((530, 420), "the window on the moved pointer")
        self.driver("unfollow")
        self.assertEqual(self.driver.info()["frame"], "530,308,48,72",
                         "the frame is where following left the window")
        self.device_move(25, 0)
        self.assertTrue(self.stays_at((530, 420)))
        self.driver("frame 100 700 48 72")
        self.assertEqual(self.position(), (100, 28))

    def test_a_frame_of_another_size_ends_following(self):
        self.driver(ARROW_OFFSET)
        self.driver("frame 100 700 90 90")
        self.assertEqual(self.position(), (100, 10))
        self.device_move(30, 0)
        self.assertTrue(self.stays_at((100, 10)))


if __name__ == "__main__":
    DRIVER = sys.argv.pop(1)
    unittest.main(verbosity=2)
