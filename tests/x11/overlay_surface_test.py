#!/usr/bin/python3
"""The overlay window as other X clients see it, on a private Xvfb.

usage: overlay_surface_test.py DRIVER [SCREENSHOT_DIR]
"""
import os
import subprocess
import sys
import threading
import unittest

from Xlib import X, display as xdisplay
from Xlib.ext import record, shape

from xserver import driver_desktop, wait_until

DRIVER = None
SCREENSHOTS = None
ARROW_FRAME = "frame 500 328 48 72"  # the pointer at (500, 400), scale 3


def rgb(xvfb, x, y, width, height):
    """Pixels of a screen area as a list of (r, g, b), read from the server's framebuffer: what
    the screen really shows. (Screenshot tools paste child windows of another depth in
    unshaped, so they would show pixels that the shape cuts away.)"""
    data = subprocess.run(["convert", "xwd:" + xvfb.framebuffer, "-crop",
                           f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, timeout=30).stdout
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


class RequestCounter:
    """Counts the requests of other clients in the given ranges (core opcodes, or an
    extension's major opcode with a range of minor ones), with the X RECORD extension."""

    def __init__(self, display_name, own, ranges):
        self.control = xdisplay.Display(display_name)
        self.data = xdisplay.Display(display_name)
        self.ignored = {c.display.info.resource_id_base for c in (own, self.control)}
        self.counts = {name: 0 for name in ranges}
        # Each counted request, named, in the order the server handled them.
        self.order = []
        self.ranges = ranges
        self.context = self.control.record_create_context(0, [record.AllClients], [{
            "core_requests": core, "core_replies": (0, 0), "ext_requests": extension,
            "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0), "device_events": (0, 0),
            "errors": (0, 0), "client_started": False, "client_died": False}
            for core, extension in ranges.values()])
        self.control.sync()
        self.thread = threading.Thread(
            target=lambda: self.data.record_enable_context(self.context, self.recorded))

    def recorded(self, reply):
        if reply.category != record.FromClient or reply.id_base in self.ignored:
            return
        data = reply.data
        while len(data) >= 4:
            major, minor = data[0], data[1]
            length = int.from_bytes(data[2:4], "little") * 4 or len(data)
            for name, (core, extension) in self.ranges.items():
                if core[0] <= major <= core[1] or (
                        major == extension[0] and extension[2] <= minor <= extension[3]):
                    self.counts[name] += 1
                    self.order.append((name, data[:length]))
            data = data[length:]

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.control.record_disable_context(self.context)
        self.control.sync()
        self.thread.join()
        self.control.record_free_context(self.context)
        self.control.close()
        self.data.close()


class OverlaySurfaceTest(unittest.TestCase):
    def setUp(self):
        self.xvfb, self.driver, self.x = driver_desktop(self, DRIVER)
        self.compositor = None
        # The framebuffer shows the pointer: keep it away from the overlay.
        self.xvfb.run("xdotool", "mousemove", "5", "5")

    def tearDown(self):
        self.stop_compositor()

    # --- helpers -------------------------------------------------------------------------

    def show_arrow(self):
        self.driver("style enlarge")
        self.driver(ARROW_FRAME)
        self.driver("alpha 1")
        self.driver("front")
        return self.visible_overlay()

    def visible_overlays(self):
        return [int(i) for i in self.xvfb.run("xdotool", "search", "--onlyvisible", "--name",
                                              "^Spotlark Overlay$").split()]

    def visible_overlay(self):
        ids = self.visible_overlays()
        self.assertEqual(len(ids), 1, "exactly one visible overlay window")
        return ids[0]

    def overlay_made_anew(self, old, what):
        """The one visible overlay window, once it is another than `old`."""
        return wait_until(lambda: (ids := self.visible_overlays()) and len(ids) == 1 and
                          ids[0] != old and ids[0], what=what)

    def xwininfo(self, window, *options):
        text = self.xvfb.run("xwininfo", "-id", str(window), *options)
        return {key.strip(): value.strip()
                for key, _, value in (line.partition(":") for line in text.splitlines())}

    def geometry(self, window):
        info = self.xwininfo(window)
        return tuple(int(info[key]) for key in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def shape_rectangles(self, window, kind):
        reply = self.x.create_resource_object("window", window).shape_get_rectangles(kind)
        return [(r.x, r.y, r.width, r.height) for r in reply.rectangles]

    def bounding(self, window):
        return self.shape_rectangles(window, shape.SK.Bounding)

    def pixmap_bytes(self, window):
        """What the pixmaps of the window's client take in the server."""
        reply = self.x.res_query_client_pixmap_bytes(window)
        return reply.bytes + (reply.bytes_overflow << 32)

    def stacking(self):
        return [w.id for w in self.x.screen().root.query_tree().children]

    def start_compositor(self):
        self.compositor = self.xvfb.start("xcompmgr")
        wait_until(lambda: self.driver.info()["compositing"] == "1", what="compositor noticed")

    def stop_compositor(self):
        if self.compositor:
            self.compositor.terminate()
            self.compositor.wait(timeout=10)
            self.compositor = None

    def screenshot(self, name):
        """Saves the screen around the overlay, from the framebuffer, for people to look at."""
        if SCREENSHOTS:
            path = os.path.join(SCREENSHOTS, name)
            subprocess.run(["convert", "xwd:" + self.xvfb.framebuffer, "-crop",
                            "200x200+420+330", "+repage", path], timeout=30)

    # --- tests ---------------------------------------------------------------------------

    def test_arrow_window_attributes(self):
        window = self.show_arrow()
        self.assertEqual(self.geometry(window), (500, 400, 48, 72))
        info = self.xwininfo(window)
        self.assertEqual(info["Override Redirect State"], "yes")
        self.assertEqual(info["Map State"], "IsViewable")
        # Without a compositor, alpha would only cost the server a copy after every move.
        self.assertEqual(info["Depth"], str(self.x.screen().root_depth))
        props = self.xvfb.run("xprop", "-id", str(window), "WM_CLASS", "WM_NAME")
        self.assertIn('WM_CLASS(STRING) = "spotlark", "Spotlark"', props)
        self.assertIn('"Spotlark Overlay"', props)
        self.assertIn("frame=500,328,48,72", self.driver("info"))
        self.assertEqual(self.shape_rectangles(window, shape.SK.Input), [])
        focus = self.x.get_input_focus().focus
        self.assertNotEqual(getattr(focus, "id", focus), window)

    def test_overlay_follows_frames_and_orders_out(self):
        window = self.show_arrow()
        self.driver("frame 700.4 99.6 48 72")
        self.assertEqual(self.geometry(window), (700, 628, 48, 72))
        self.driver("frame 100 700 90 90")
        self.assertEqual(self.geometry(window), (100, 10, 90, 90))
        self.driver("out")
        self.assertEqual(self.xwininfo(window)["Map State"], "IsUnMapped")
        self.assertIn("visible=0", self.driver("info"))
        self.driver("front")
        self.assertEqual(self.visible_overlay(), window)

    def test_without_compositor_shape_is_cut_to_the_arrow(self):
        background = rgb(self.xvfb, 480, 380, 100, 120)
        window = self.show_arrow()
        rectangles = self.bounding(window)
        self.assertNotEqual(rectangles, [(0, 0, 48, 72)])
        covered = {(x + dx, y + dy) for x, y, w, h in rectangles
                   for dx in range(w) for dy in range(h)}
        # The tip is in the shape; the corner to its right, far from the arrow, is not.
        self.assertIn((1, 2), covered)
        self.assertNotIn((46, 1), covered)
        self.assertNotIn((1, 70), covered)
        self.screenshot("arrow-without-compositor.png")
        shown = rgb(self.xvfb, 480, 380, 100, 120)
        for (x, y), before, after in zip(((i % 100, i // 100) for i in range(len(shown))),
                                         background, shown):
            inside = (x - 20, y - 20) in covered
            if not inside:
                self.assertEqual(before, after, f"pixel outside the shape changed at {x},{y}")
        # Kept pixels are the arrow's own colours, opaque: black fill and white outline.
        self.assertEqual(rgb(self.xvfb, 510, 440, 1, 1), [(0, 0, 0)])
        self.assertEqual(rgb(self.xvfb, 500, 400, 1, 1), [(255, 255, 255)])
        # At alpha 0 nothing of the window shows.
        self.driver("alpha 0")
        self.assertEqual(self.bounding(window), [])

    def test_without_compositor_rings_show_only_their_strokes_colours(self):
        """With a one-bit shape a pixel is shown whole or cut: each shown pixel of a ring is
        the black outline or the accent, never a dark blend of the two."""
        for style in ("ring", "crosshairRing"):
            with self.subTest(style=style):
                self.driver("style " + style)
                self.driver("frame 455 355 90 90")
                self.driver("alpha 1")
                self.driver("front")
                window = self.visible_overlay()
                shown = rgb(self.xvfb, 455, 355, 90, 90)
                covered = {(x + dx, y + dy) for x, y, w, h in self.bounding(window)
                           for dx in range(w) for dy in range(h)}
                colours = {}
                for i, pixel in enumerate(shown):
                    if (i % 90, i // 90) in covered:
                        colours[pixel] = colours.get(pixel, 0) + 1
                self.screenshot(f"{style}-without-compositor.png")
                self.assertIn((0, 0, 0), colours)
                self.assertEqual(len(colours), 2, f"colours other than black and the accent: "
                                 f"{sorted(colours.items(), key=lambda c: -c[1])[:8]}")
                # The outline runs round the whole ring: black on every side, outermost.
                for x, y in ((45, 0), (45, 89), (0, 45), (89, 45)):
                    inward = [shown[(y + (45 - y) * k // 45) * 90 + x + (45 - x) * k // 45]
                              for k in range(0, 10)]
                    first = next(p for p, k in zip(inward, range(10))
                                 if ((x + (45 - x) * k // 45), (y + (45 - y) * k // 45)) in covered)
                    self.assertEqual(first, (0, 0, 0), f"outermost pixel towards {x},{y}")
                self.driver("out")

    def test_compositor_start_and_stop_switch_the_visual_and_the_shape(self):
        window = self.show_arrow()
        self.assertNotEqual(self.bounding(window), [(0, 0, 48, 72)])
        self.start_compositor()
        window = self.overlay_made_anew(window, "a window with alpha")
        self.assertEqual(self.xwininfo(window)["Depth"], "32")
        self.assertEqual(self.geometry(window), (500, 400, 48, 72))
        wait_until(lambda: self.bounding(window) == [(0, 0, 48, 72)], what="no shape clip")
        # The compositor paints the desktop its own way; see it without the overlay first.
        self.driver("out")
        background = wait_until(lambda: (p := rgb(self.xvfb, 540, 400, 8, 8)) and
                                (0, 0, 0) not in p and p, what="desktop composited")
        self.driver("front")
        wait_until(lambda: rgb(self.xvfb, 500, 400, 1, 1) == [(255, 255, 255)], what="arrow drawn")
        # Translucent, not a box: the transparent corner shows what is underneath.
        self.assertEqual(rgb(self.xvfb, 540, 400, 8, 8), background)
        self.screenshot("arrow-with-compositor.png")
        self.stop_compositor()
        wait_until(lambda: self.driver.info()["compositing"] == "0", what="compositor gone")
        window = self.overlay_made_anew(window, "a window of the root's depth")
        self.assertEqual(self.xwininfo(window)["Depth"], str(self.x.screen().root_depth))
        self.assertEqual(self.geometry(window), (500, 400, 48, 72))
        self.assertNotIn(self.bounding(window), ([], [(0, 0, 48, 72)]))
        self.assertEqual(rgb(self.xvfb, 500, 400, 1, 1), [(255, 255, 255)])
        self.assertEqual(rgb(self.xvfb, 510, 440, 1, 1), [(0, 0, 0)])

    def test_shadowing_compositor_leaves_the_overlay_unshadowed(self):
        """picom with its drop shadows on, as many desktops run it: no shadow box around the
        arrow's or the ring's window, only the drawn pixels change."""
        self.compositor = self.xvfb.start("picom", "--config", "/dev/null", "--backend",
                                          "xrender", "-c")
        wait_until(lambda: self.driver.info()["compositing"] == "1", what="compositor noticed")
        for style, frame, (x, y, width, height) in (
                ("enlarge", ARROW_FRAME, (500, 400, 48, 72)),
                ("ring", "frame 455 355 90 90", (455, 355, 90, 90))):
            with self.subTest(style=style):
                self.driver("out")
                margin = 30
                area = (x - margin, y - margin, width + 2 * margin, height + 2 * margin)
                background = wait_until(lambda: (p := rgb(self.xvfb, *area)) and
                                        (0, 0, 0) not in p and p, what="desktop composited")
                self.driver("style " + style)
                self.driver(frame)
                self.driver("alpha 1")
                self.driver("front")
                shown = wait_until(lambda: (p := rgb(self.xvfb, *area)) != background and p,
                                   what="overlay composited")
                self.screenshot(f"{style}-under-picom-with-shadows.png")
                changed = [(i % area[2] + area[0], i // area[2] + area[1])
                           for i, (a, b) in enumerate(zip(background, shown)) if a != b]
                outside = [(px, py) for px, py in changed
                           if not (x <= px < x + width and y <= py < y + height)]
                self.assertEqual(outside, [], "pixels changed outside the window")
                self.assertLess(len(changed), width * height * 0.6, "a box, not the shape")
                window = self.visible_overlay()
                props = self.xvfb.run("xprop", "-id", str(window), "_COMPTON_SHADOW",
                                      "_NET_WM_WINDOW_TYPE")
                self.assertIn("_COMPTON_SHADOW(CARDINAL) = 0", props)
                self.assertIn("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DND", props)

    def test_compositor_fades_with_alpha(self):
        self.start_compositor()
        self.show_arrow()
        self.driver("alpha 0")
        background = rgb(self.xvfb, 505, 430, 1, 1)
        wait_until(lambda: rgb(self.xvfb, 510, 440, 1, 1) != [(0, 0, 0)], what="faded out")
        self.driver("alpha 0.5")
        half = wait_until(lambda: (p := rgb(self.xvfb, 510, 440, 1, 1)) != [(0, 0, 0)] and
                          p != background and p, what="half faded")
        self.assertTrue(all(0 < c < 255 for c in half[0]), half)

    def test_windows_mapped_later_stay_below(self):
        window = self.show_arrow()
        other = self.x.screen().root.create_window(
            450, 350, 200, 200, 0, self.x.screen().root_depth, X.InputOutput,
            X.CopyFromParent, background_pixel=self.x.screen().white_pixel,
            event_mask=X.ButtonPressMask, override_redirect=True)
        other.map()
        self.x.sync()
        wait_until(lambda: self.stacking().index(window) > self.stacking().index(other.id),
                   what="overlay above the new window")
        other.configure(stack_mode=X.Above)
        self.x.sync()
        wait_until(lambda: self.stacking().index(window) > self.stacking().index(other.id),
                   what="overlay above the raised window")
        # Clicks pass through the overlay to the window under it.
        self.xvfb.run("xdotool", "mousemove", "505", "420", "click", "1")

        def pressed():
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.ButtonPress and event.window.id == other.id:
                    return True
            return False

        wait_until(pressed, what="the click reaching the window under the overlay")

    def test_the_halo_sends_each_picture_once_and_the_server_frees_them_when_it_hides(self):
        """The turning halo shows twenty pictures over and over: each is sent to the X server
        once, later turns send none, and the server's copies go when the overlay is hidden."""
        self.driver("style haloRing")
        self.driver("frame 455 355 110 110")
        self.driver("alpha 1")
        self.driver("front")
        window = self.visible_overlay()
        shape_major = self.x.query_extension("SHAPE").major_opcode
        shm_major = self.x.query_extension("MIT-SHM").major_opcode
        with RequestCounter(self.xvfb.display, self.x, {
                "puts": ((72, 72), (shm_major, shm_major, 3, 3)),  # PutImage, ShmPutImage
                "shapes": ((0, 0), (shape_major, shape_major, 1, 1)),  # ShapeRectangles
        }) as counter:
            # A new shape for each frame: 20 of them show every picture at least once.
            wait_until(lambda: counter.counts["shapes"] >= 22, what="the halo turning")
            first_turns = counter.counts["puts"]
            wait_until(lambda: counter.counts["shapes"] >= 62, what="two more turns")
            later_turns = counter.counts["puts"] - first_turns
        self.assertGreaterEqual(first_turns, 1)
        self.assertEqual(later_turns, 0)
        # The server counts the picture shown half: the window holds it too.
        pictures_bytes = 19.5 * 110 * 110 * 4
        kept = self.pixmap_bytes(window)
        self.assertGreaterEqual(kept, pictures_bytes)
        self.driver("out")
        self.assertLessEqual(self.pixmap_bytes(window), kept - pictures_bytes)

    def test_the_overlay_is_drawn_shaped_and_raised_before_it_is_mapped(self):
        """It never shows unpainted, unshaped or below another window, not even for a moment:
        its background, its bounding shape and its raise reach the server before its map."""
        shape_major = self.x.query_extension("SHAPE").major_opcode
        with RequestCounter(self.xvfb.display, self.x, {
                "attributes": ((2, 2), (0, 0, 0, 0)),  # ChangeWindowAttributes
                "map": ((8, 8), (0, 0, 0, 0)),
                "configure": ((12, 12), (0, 0, 0, 0)),
                "shape": ((0, 0), (shape_major, shape_major, 1, 1)),  # ShapeRectangles
        }) as counter:
            window = self.show_arrow()
            wait_until(lambda: counter.counts["map"] >= 1, what="the map recorded")
        before_map = counter.order[:[name for name, _ in counter.order].index("map")]

        def value_mask(data):
            return int.from_bytes(data[8:12], "little")

        self.assertTrue(any(name == "attributes" and value_mask(data) & X.CWBackPixmap
                            for name, data in before_map), "background set before the map")
        self.assertTrue(any(name == "shape" and data[5] == shape.SK.Bounding and len(data) > 16
                            for name, data in before_map), "bounding shape set before the map")
        self.assertTrue(any(name == "configure" and value_mask(data) & X.CWStackMode
                            for name, data in before_map), "raised before the map")
        self.assertEqual(self.stacking()[-1], window)

    def test_a_reveal_at_the_size_of_the_last_one_sends_no_picture(self):
        """The picture an arrow is revealed with stays with the server while the arrow shrinks
        and hides, and alone: revealed again at that size, it is shown without a new one."""
        window = self.show_arrow()
        self.driver("frame 500 364 24 36")  # shrinking as it hides
        self.driver("out")
        arrow_bytes = 48 * 72 * 4
        with_spared = self.pixmap_bytes(window)
        self.driver("style enlarge")  # a new view: nothing of the old one is kept
        self.assertEqual(self.pixmap_bytes(window), with_spared - arrow_bytes)
        self.driver(ARROW_FRAME)
        self.driver("front")
        self.driver("frame 500 364 24 36")
        self.driver("out")
        self.assertEqual(self.pixmap_bytes(window), with_spared)
        shape_major = self.x.query_extension("SHAPE").major_opcode
        shm_major = self.x.query_extension("MIT-SHM").major_opcode
        for frame, pictures in ((ARROW_FRAME, 0), ("frame 500 304 64 96", 1)):
            with self.subTest(frame=frame):
                with RequestCounter(self.xvfb.display, self.x, {
                        "puts": ((72, 72), (shm_major, shm_major, 3, 3)),
                        "map": ((8, 8), (0, 0, 0, 0)),
                }) as counter:
                    self.driver(frame)
                    self.driver("front")
                    # Recorded in order: the map comes after any picture of the reveal.
                    wait_until(lambda: counter.counts["map"] >= 1, what="the map recorded")
                self.assertEqual(counter.counts["puts"], pictures)
                self.assertEqual(rgb(self.xvfb, 510, 440, 1, 1), [(0, 0, 0)])
                self.driver("out")

    def test_a_window_mapped_while_the_overlay_moves_goes_below_it(self):
        window = self.show_arrow()
        other = self.x.screen().root.create_window(
            450, 350, 200, 200, 0, self.x.screen().root_depth, X.InputOutput,
            X.CopyFromParent, background_pixel=self.x.screen().white_pixel,
            override_redirect=True)
        self.driver("frame 501 328 48 72")  # the overlay is moving: stacking events wait
        other.map()
        self.x.sync()
        # Still moving, then at rest: the new window goes below either way.
        for x in range(502, 512):
            self.driver(f"frame {x} 328 48 72")
        wait_until(lambda: self.stacking().index(window) > self.stacking().index(other.id),
                   what="overlay above the window mapped while it moved")

    def test_unrepresentable_frames_do_not_crash(self):
        window = self.show_arrow()
        # Scale 1e9: the arrow's frame anchored at the pointer (500, 400).
        self.driver("frame 500 -23999999600 16000000000 24000000000")
        self.assertEqual(self.geometry(window), (500, 400, 4096, 4096))
        self.assertIn("frame=500,-2.4e+10,1.6e+10,2.4e+10", self.driver("info"))
        for frame in ("frame 500 400 0 0", "frame 500 400 -5 -5", "frame 1e300 -1e300 1 1"):
            self.driver(frame)
            self.assertEqual(self.xwininfo(window)["Map State"], "IsViewable", frame)
        self.driver("frame 500 400 0 0")
        self.assertEqual(self.geometry(window)[2:], (1, 1))
        self.assertEqual(self.bounding(window), [])
        for frame in ("frame nan nan 48 72", "frame inf 0 48 72", "frame 0 0 inf inf",
                      "frame 0 0 nan nan"):
            self.driver(frame)
            self.assertEqual(self.xwininfo(window)["Map State"], "IsUnMapped", frame)
            self.assertIn("visible=1", self.driver("info"))
        self.driver(ARROW_FRAME)
        self.assertEqual(self.geometry(window), (500, 400, 48, 72))
        self.assertEqual(self.xwininfo(window)["Map State"], "IsViewable")

    def test_destroying_the_surface_removes_the_window(self):
        window = self.show_arrow()
        self.driver("destroy")
        self.assertNotIn(window, self.stacking())
        self.assertEqual(self.driver.close(), 0)

    def test_pointer_in_engine_coordinates(self):
        for x, y in ((500, 400), (0, 799), (1279, 0)):
            self.xvfb.run("xdotool", "mousemove", str(x), str(y))
            self.assertEqual(self.driver("pointer"), f"{x} {800 - y}")


if __name__ == "__main__":
    DRIVER = sys.argv[1]
    SCREENSHOTS = sys.argv[2] if len(sys.argv) > 2 else None
    if SCREENSHOTS:
        os.makedirs(SCREENSHOTS, exist_ok=True)
    unittest.main(argv=sys.argv[:1], verbosity=2)
