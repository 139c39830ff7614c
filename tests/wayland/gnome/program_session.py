"""The real Spotlark as a Wayland client of a headless GNOME Shell, with Spotlark's extension,
icon and desktop entry installed as the package installs them and the test-only probe
extension beside: the set-up every case of program_test.py starts from, and how the cases look
at what the Shell shows."""

import contextlib
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from gnome_shell import (PROBE_UUID, GnomeShell, RemoteInput, extension_form,  # noqa: E402
                         packaged_icons, skip_unless_runnable, wait_until)

UUID = os.environ["SPOTLARK_GNOME_EXTENSION_UUID"]
APP_ID = os.environ["SPOTLARK_APP_ID"]
PREFERENCES = {
    "welcome.hasShownWelcome": True,
    "cursorOverlay.movementThreshold": 100,
    "cursorOverlay.cooldownDuration": 0.5,
}
KEYSYM_ESCAPE = 0xff1b


def packaged_files():
    """The icons and the desktop entry, from the build, where the package puts them."""
    built = os.environ["SPOTLARK_PACKAGING"]
    return {f"applications/{APP_ID}.desktop": os.path.join(built, f"{APP_ID}.desktop"),
            **packaged_icons()}


class Spotlark:
    """The program's process, started with `preferences` in its store, and what it logs."""

    def __init__(self, shell, binary, preferences, environment):
        config = os.path.join(shell.tmp, "spotlark-config")
        os.makedirs(os.path.join(config, "spotlark"))
        with open(os.path.join(config, "spotlark", "preferences.json"), "w") as file:
            json.dump(dict(PREFERENCES, **preferences), file)
        self.log_path = os.path.join(shell.tmp, "spotlark.log")
        self.shell = shell
        self.binary = binary
        self.env = dict(shell.env, QT_QPA_PLATFORM="wayland", XDG_CONFIG_HOME=config,
                        **environment)
        with open(self.log_path, "w") as log:
            self.process = shell.spawn([binary], env=self.env, stdout=log,
                                       stderr=subprocess.STDOUT)

    def start_again(self):
        """Starts the program a second time, as the desktop's launcher does; returns the
        second process's exit status once it has handed over to the first."""
        return self.shell.spawn([self.binary], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL).wait(30)

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()


@contextlib.contextmanager
def spotlark_on_shell(binary, preferences, start, environment=None):
    """Yields (shell, remote, spotlark) once Spotlark speaks with its extension, the pointer at
    `start` since before Spotlark started and the Shell out of the overview it starts in, on
    the desktop a user works on."""
    skip_unless_runnable()
    form = extension_form()
    # The desktop entry's Exec names the program on the PATH, as where the package installs it.
    path = f"{os.path.dirname(os.path.abspath(binary))}:{os.environ.get('PATH', '/usr/bin:/bin')}"
    with GnomeShell([os.path.join(os.environ["SPOTLARK_GNOME_PROBE"], form, PROBE_UUID)],
                    {"SPOTLARK_GNOME_EXTENSION_UUID": UUID, "PATH": path},
                    [os.path.join(os.environ["SPOTLARK_GNOME_EXTENSIONS"], form, UUID)],
                    packaged_files()) as shell:
        remote = RemoteInput(shell)
        remote.move_to(*start)
        # Spotlark gives its first call to the extension a second to answer and waits for the
        # extension to come back where it had none; a Shell still starting up on a loaded
        # machine takes longer than that.
        wait_until(lambda: not shell.state()["startingUp"], 30, "the Shell started up")
        remote.key(KEYSYM_ESCAPE, True)
        remote.key(KEYSYM_ESCAPE, False)
        wait_until(lambda: not shell.state()["overviewVisible"], what="the overview left")
        spotlark = Spotlark(shell, binary, preferences, environment or {})
        try:
            wait_until(lambda: "Connected to the compositor plugin in GNOME Shell" in
                       spotlark.log(), 30, "Spotlark on the extension")
            yield shell, remote, spotlark
            with open(shell.log_path, errors="replace") as log:
                errors = [line for line in log if "JS ERROR" in line or UUID in line or
                          "Spotlark" in line]
            assert not errors, "the Shell logged errors: " + repr(errors)
        except BaseException:
            sys.stderr.write("--- spotlark log ---\n" + spotlark.log()[-4000:])
            raise


class Hold:
    """Reveals the overlay with a rest and a move past the threshold, then keeps the pointer
    moving two units to and fro so the overlay stays up while the test looks at it (a shot of
    the whole screen takes longer than the pause that ends the overlay). Where the overlay went
    all the same (a loaded machine stalled the motion), `held` reveals it again."""

    def __init__(self, shell, remote):
        self.shell = shell
        self.remote = remote
        self.lock = threading.Lock()
        self.running = threading.Event()
        self.direction = 1
        self.thread = None

    def __enter__(self):
        self.reveal()
        self.running.set()
        self.thread = threading.Thread(target=self._wiggle, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.running.clear()
        self.thread.join()

    def reveal(self):
        with self.lock:
            time.sleep(1.0)
            self._travel(30, 5 * self.direction, 0)
            self.direction = -self.direction

    def move_on(self, steps, dx, dy):
        """Moves the shown overlay on, `steps` steps of (dx, dy)."""
        with self.lock:
            self._travel(steps, dx, dy)

    def _travel(self, steps, dx, dy):
        for _ in range(steps):
            self.remote.move_by(dx, dy)
            time.sleep(0.01)

    def held(self, settle=False, shoot=None):
        """The probe's state while the overlay shows, else None after revealing it again. With
        `settle`, read once the last step has reached the Shell and the screen, the pointer
        resting for less than the pause that ends the overlay; `shoot(state)`, if given, then
        reads the screen before the pointer moves on, and (state, its answer) is returned."""
        with self.lock if settle else contextlib.nullcontext():
            if settle:
                time.sleep(0.04)
            state = self.shell.state()
            shot = shoot(state) if shoot and state.get("overlayVisible") else None
        if state.get("overlayVisible"):
            return (state, shot) if shoot else state
        self.reveal()
        return None

    def _wiggle(self):
        step = 2
        while self.running.is_set():
            with self.lock:
                self.remote.move_by(step, 0)
            step = -step
            time.sleep(0.03)


def overlay_anchor_offset(state, anchor):
    """How far the overlay's anchor (a function of its rectangle) is from the pointer."""
    x, y = anchor(state["overlay"])
    return x - state["x"], y - state["y"]


def reveal_and_stop(remote, dx, dy):
    """A rest, then a move past the threshold that goes on as far again and stops."""
    time.sleep(1.0)
    for _ in range(40):
        remote.move_by(dx, dy)
        time.sleep(0.01)


def shrinks_into_pointer(shell, anchor, resting_width):
    """Watches the overlay from the pointer's stop until it is gone: it shrinks, and every frame
    of it keeps its anchor on the pointer, which only the extension saw where it stopped."""
    widths = []
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        state = shell.state()
        if not state.get("overlayVisible"):
            break
        dx, dy = overlay_anchor_offset(state, anchor)
        assert abs(dx) <= 1 and abs(dy) <= 1, f"the overlay {state['overlay']} is {dx, dy} " \
            f"off the pointer at {state['x'], state['y']}"
        widths.append(state["overlay"][2])
    else:
        raise AssertionError("timed out waiting for the overlay to go")
    assert any(width < resting_width - 1 for width in widths), f"no shrink seen: {widths}"
