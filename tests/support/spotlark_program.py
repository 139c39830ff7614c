"""The real spotlark program on a private desktop, observed from outside as another X client."""

import contextlib
import json
import os
import signal
import subprocess
import threading
import time

from desktop import Desktop, wait_until  # noqa: F401

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

OVERLAY_NAME = "Spotlark Overlay"


class Program:
    """Starts spotlark with its own configuration and runtime folders on `desktop`."""

    def __init__(self, desktop, binary, preferences=None):
        """`preferences` (a dict) is written as the preferences file before the start."""
        self.desktop = desktop
        self.binary = binary
        config = os.path.join(desktop.tmp, "config")
        runtime = os.path.join(desktop.tmp, "runtime")
        os.makedirs(os.path.join(config, "spotlark"), exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.preferences_path = os.path.join(config, "spotlark", "preferences.json")
        if preferences is not None:
            with open(self.preferences_path, "w") as file:
                json.dump(preferences, file)
        self.env = dict(desktop.env, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.x = xdisplay.Display(desktop.env["DISPLAY"])
        self.process = None

    def start(self):
        with open(os.path.join(self.desktop.tmp, "log"), "w") as log:
            self.process = self.desktop.spawn([self.binary], env=self.env, stderr=log)
        # The engine writes its settings back once it has loaded them, replacing the file
        # (a new inode): then the program is up.
        before = self._file_identity()
        wait_until(lambda: self._file_identity() not in (None, before) and self.preferences(),
                   what="the program to write its settings")
        return self

    def _file_identity(self):
        try:
            status = os.stat(self.preferences_path)
        except OSError:
            return None
        return status.st_ino, status.st_mtime_ns

    def log(self):
        with open(os.path.join(self.desktop.tmp, "log")) as file:
            return file.read()

    def preferences(self):
        try:
            with open(self.preferences_path) as file:
                return json.load(file)
        except (OSError, ValueError):
            return None

    def terminate(self, signal_number=signal.SIGTERM):
        self.process.send_signal(signal_number)
        return self.process.wait(10)

    # Input, as a mouse makes it (XTest relative motion, which also produces raw motion).
    def move_by(self, dx, dy):
        xtest.fake_input(self.x, X.MotionNotify, detail=1, x=dx, y=dy)
        self.x.sync()

    def warp_to(self, x, y):
        self.x.screen().root.warp_pointer(x, y)
        self.x.sync()

    def pointer(self):
        reply = self.x.screen().root.query_pointer()
        return reply.root_x, reply.root_y

    # What another client sees.
    def overlay(self):
        """(x, y, width, height) of the mapped overlay window, or None."""
        for window in self.x.screen().root.query_tree().children:
            try:
                if window.get_wm_name() != OVERLAY_NAME:
                    continue
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                geometry = window.get_geometry()
                return geometry.x, geometry.y, geometry.width, geometry.height
            except Exception:  # a window that went away while we looked
                continue
        return None

    def wait_for_overlay(self, timeout=10.0):
        return wait_until(self.overlay, timeout, "the overlay window")

    def wait_for_no_overlay(self, timeout=10.0):
        wait_until(lambda: self.overlay() is None, timeout, "the overlay to go away")

    def is_cursor_hidden(self):
        """Compares the framebuffer (which shows the cursor) with a screenshot (which never
        does) above and left of the pointer, where no overlay style draws."""
        x, y = self.pointer()
        region = f"8x8+{x - 10}+{y - 10}"
        with_cursor = subprocess.run(
            ["convert", f"xwd:{self.desktop.framebuffer}", "-crop", region, "-depth", "8", "rgb:-"],
            capture_output=True, check=True).stdout
        without_cursor = subprocess.run(
            ["import", "-window", "root", "-crop", region, "-depth", "8", "rgb:-"],
            env=self.desktop.env, capture_output=True, check=True).stdout
        return with_cursor == without_cursor

    @contextlib.contextmanager
    def jiggling(self):
        """Keeps the pointer moving back and forth by a point, so a shown overlay stays."""
        stop = threading.Event()

        def jiggle():
            x = xdisplay.Display(self.desktop.env["DISPLAY"])
            step = 1
            while not stop.wait(0.01):
                xtest.fake_input(x, X.MotionNotify, detail=1, x=step, y=0)
                x.sync()
                step = -step
            x.close()

        thread = threading.Thread(target=jiggle)
        thread.start()
        try:
            yield
        finally:
            stop.set()
            thread.join()

    def reveal(self, steps=8, step=50):
        """Moves right by steps * step points, one step per 20 ms, and waits for the overlay."""
        for _ in range(steps):
            self.move_by(step, 0)
            time.sleep(0.02)
        return self.wait_for_overlay()
