"""A private X server and private D-Bus buses for tests, and line-by-line reading of a
driver program's output with generous time-outs."""

import os
import queue
import re
import shutil
import subprocess
import tempfile
import threading
import time

TIMEOUT = 10.0


def wait_until(condition, timeout=TIMEOUT, what="condition"):
    """Polls `condition` until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def grab_pointer_elsewhere(display_name):
    """Another client's active pointer grab, as a held button or an open menu makes it.
    Returns that client's connection; closing it ends the grab."""
    from Xlib import X, display as xdisplay

    grabber = xdisplay.Display(display_name)
    window = grabber.screen().root.create_window(0, 0, 10, 10, 0, X.CopyFromParent,
                                                 override_redirect=True)
    window.map()
    grabber.sync()
    status = window.grab_pointer(False, X.ButtonPressMask | X.PointerMotionMask,
                                 X.GrabModeAsync, X.GrabModeAsync, X.NONE, X.NONE,
                                 X.CurrentTime)
    if status != X.GrabSuccess:
        grabber.close()
        raise AssertionError(f"the pointer grab failed with status {status}")
    grabber.sync()
    return grabber


class Desktop:
    """Starts what a test asks for and stops all of it on exit."""

    def __init__(self):
        self.processes = []
        self.tmp = tempfile.mkdtemp(prefix="spotlark-test-")
        self.env = dict(os.environ)
        self.env.pop("DISPLAY", None)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = "disabled:"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def spawn(self, args, **kwargs):
        process = subprocess.Popen(args, env=kwargs.pop("env", self.env), **kwargs)
        self.processes.append(process)
        return process

    def start_xvfb(self, screen="1280x800x24"):
        """The framebuffer file (`framebuffer`) shows the cursor, which screenshots never do."""
        read_end, write_end = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                    "-nolisten", "tcp", "-noreset", "-retro", "-fbdir", self.tmp],
                   pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise AssertionError("Xvfb did not report its display")
                number += chunk
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.framebuffer = os.path.join(self.tmp, "Xvfb_screen0")
        return self.env["DISPLAY"]

    def start_bus(self, kind):
        """kind is "system" or "session"; both are plain session-type daemons."""
        socket = os.path.join(self.tmp, f"{kind}.sock")
        self.spawn(["dbus-daemon", "--session", "--nofork", f"--address=unix:path={socket}"],
                   stdout=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(socket), what=f"the {kind} bus")
        address = f"unix:path={socket}"
        self.env["DBUS_SYSTEM_BUS_ADDRESS" if kind == "system" else
                 "DBUS_SESSION_BUS_ADDRESS"] = address
        return address


class Lines:
    """Collects a process's output lines in the background."""

    def __init__(self, stream):
        self.queue = queue.Queue()
        self.seen = []
        threading.Thread(target=self._pump, args=(stream,), daemon=True).start()

    def _pump(self, stream):
        for raw in stream:
            self.queue.put(raw.decode(errors="replace").rstrip("\n"))
        self.queue.put(None)

    def expect(self, pattern, timeout=TIMEOUT):
        """The next line matching pattern; lines before it are kept in `seen`."""
        deadline = time.monotonic() + timeout
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"no line matching {pattern!r}; saw {self.seen}")
            try:
                line = self.queue.get(timeout=remaining)
            except queue.Empty:
                continue
            if line is None:
                raise AssertionError(f"output ended before {pattern!r}; saw {self.seen}")
            self.seen.append(line)
            if re.search(pattern, line):
                return line

    def drain(self, quiet_for):
        """Every line that arrives until none has come for `quiet_for` seconds."""
        lines = []
        while True:
            try:
                line = self.queue.get(timeout=quiet_for)
            except queue.Empty:
                return lines
            if line is None:
                return lines
            self.seen.append(line)
            lines.append(line)
