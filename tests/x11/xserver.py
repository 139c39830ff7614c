"""A private Xvfb for one test, and the overlay driver running on it."""
import os
import subprocess
import sys

from Xlib import display as xdisplay

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, grab_pointer_elsewhere, wait_until  # noqa: E402,F401


class Xvfb(Desktop):
    """Xvfb on a free display, with its framebuffer in a file (which shows the cursor)."""

    def __enter__(self):
        self.display = self.start_xvfb()
        self.env["QT_QPA_PLATFORM"] = "xcb"
        for name in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
            self.env.pop(name, None)
        return self

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=30).stdout

    def start(self, *command):
        return self.spawn(list(command), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Driver:
    """The overlay driver: one command, one answer."""

    def __init__(self, xvfb, executable):
        self.process = subprocess.Popen([executable], env=xvfb.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)

    def __call__(self, command):
        self.send(command)
        return self.answer(command)

    def send(self, command):
        """Sends a line without waiting for the answer."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def answer(self, command):
        answer = self.process.stdout.readline().strip()
        if not answer.startswith("ok"):
            raise AssertionError(f"driver answered {answer!r} to {command!r}")
        return answer[2:].strip()

    def info(self):
        return dict(item.split("=", 1) for item in self("info").split())

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return self.process.returncode


def driver_desktop(test, executable):
    """Xvfb, the overlay driver on it and an X connection for `test` itself, all stopped when
    the test ends."""
    xvfb = Xvfb().__enter__()
    test.addCleanup(xvfb.__exit__)
    driver = Driver(xvfb, executable)
    test.addCleanup(driver.close)
    x = xdisplay.Display(xvfb.display)
    test.addCleanup(x.close)
    return xvfb, driver, x
