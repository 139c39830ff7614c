"""The real Spotlark as a Wayland client of a headless GNOME Shell with its extension: after a rest
and a move past the threshold the arrow shows with its tip on the pointer and the cursor hidden
(in the pixels the screen shows, cursor included), both go when the pointer stops, and kill -9 of
Spotlark while the arrow shows brings the cursor back and drops the overlay."""

import contextlib
import json
import os
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from gnome_shell import (PROBE_UUID, GnomeShell, RemoteInput, extension_form,  # noqa: E402
                         skip_unless_runnable, wait_until)

UUID = os.environ["SPOTLARK_GNOME_EXTENSION_UUID"]
# Half the cursor's size, so a cursor left showing would stick out of the arrow's picture.
PREFERENCES = {
    "welcome.hasShownWelcome": True,
    "cursorOverlay.movementThreshold": 100,
    "cursorOverlay.cooldownDuration": 0.5,
    "cursorOverlay.style": "enlarge",
    "cursorOverlay.scale": 0.5,
}
# Around the pointer, wider than the cursor.
AREA = (-8, -8, 48, 48)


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
            for _ in range(30):
                self.remote.move_by(5 * self.direction, 0)
                time.sleep(0.01)
            self.direction = -self.direction

    def held(self, settle=False):
        """The probe's state while the overlay shows, else None after revealing it again. With
        `settle`, read once the last step has reached the Shell, the pointer resting for less
        than the pause that ends the overlay."""
        with self.lock if settle else contextlib.nullcontext():
            if settle:
                time.sleep(0.05)
            state = self.shell.state()
        if state.get("overlayVisible"):
            return state
        self.reveal()
        return None

    def _wiggle(self):
        step = 2
        while self.running.is_set():
            with self.lock:
                self.remote.move_by(step, 0)
            step = -step
            time.sleep(0.03)


def start_spotlark(shell, binary):
    config = os.path.join(shell.tmp, "spotlark-config")
    os.makedirs(os.path.join(config, "spotlark"))
    with open(os.path.join(config, "spotlark", "preferences.json"), "w") as file:
        json.dump(PREFERENCES, file)
    log_path = os.path.join(shell.tmp, "spotlark.log")
    with open(log_path, "w") as log:
        program = shell.spawn([binary], env=dict(shell.env, QT_QPA_PLATFORM="wayland",
                                                 XDG_CONFIG_HOME=config),
                              stdout=log, stderr=subprocess.STDOUT)
    return program, log_path


def cursor_pixels(shell, state):
    """How many pixels around the pointer differ between the screen with and without the cursor,
    outside the overlay (with a margin for the wiggle)."""
    x, y = round(state["x"]) + AREA[0], round(state["y"]) + AREA[1]
    width, height = AREA[2], AREA[3]
    with_cursor = shell.capture(x, y, width, height, with_cursor=True)
    without = shell.capture(x, y, width, height, with_cursor=False)
    left, top, right, bottom = (0, 0, -1, -1)
    if state.get("overlayVisible"):
        ox, oy, ow, oh = state["overlay"]
        left, top, right, bottom = ox - x - 4, oy - y - 4, ox - x + ow + 4, oy - y + oh + 4
    return sum(with_cursor[row][column] != without[row][column]
               for row in range(height) for column in range(width)
               if not (left <= column <= right and top <= row <= bottom))


def held_cursor_pixels(hold):
    """The cursor's pixels around the pointer, counted from the first frame after one where the
    overlay showed with the cursor hidden; None where it did not. A shot of the whole screen
    stalls the Shell long enough to end the overlay, but only after the frame it shows, and a
    cursor shown again by then would count."""
    state = hold.held()
    if state is None or state["pointerVisible"]:
        return None
    return cursor_pixels(hold.shell, state)


def at_rest(state):
    return not state.get("overlayVisible") and state["pointerVisible"]


def overlay_offset(state):
    return state["overlay"][0] - state["x"], state["overlay"][1] - state["y"]


def main(binary):
    skip_unless_runnable()
    form = extension_form()
    with GnomeShell([os.path.join(os.environ["SPOTLARK_GNOME_PROBE"], form, PROBE_UUID)],
                    {"SPOTLARK_GNOME_EXTENSION_UUID": UUID},
                    [os.path.join(os.environ["SPOTLARK_GNOME_EXTENSIONS"], form, UUID)]) as shell:
        remote = RemoteInput(shell)
        remote.move_to(500, 400)
        # Spotlark gives its first call to the extension a second to answer and waits for the
        # extension to come back where it had none; a Shell still starting up on a loaded
        # machine takes longer than that.
        wait_until(lambda: not shell.state()["startingUp"], 30, "the Shell started up")
        program, log_path = start_spotlark(shell, binary)
        try:
            wait_until(lambda: "Connected to the compositor plugin in GNOME Shell" in
                       open(log_path).read(), 30, "Spotlark on the extension")

            with Hold(shell, remote) as hold:
                state = wait_until(lambda: hold.held(settle=True), 30, "the overlay shown")
                # The arrow's tip, its picture's top-left corner, on the pointer.
                dx, dy = overlay_offset(state)
                assert -1 <= dx <= 1 and -1 <= dy <= 1, f"arrow {dx, dy} away from the tip"
                wait_until(lambda: held_cursor_pixels(hold) == 0, 30,
                           "the cursor hidden under the arrow")
            # The pointer stops: the overlay goes and the cursor comes back, in the pixels too.
            wait_until(lambda: at_rest(shell.state()), 30, "the overlay gone and the cursor shown")
            assert cursor_pixels(shell, shell.state()) > 20, "no cursor once the pointer stopped"

            # kill -9 while the arrow shows and the pointer keeps moving.
            with Hold(shell, remote) as hold:
                wait_until(lambda: (lambda s: s and not s["pointerVisible"])(hold.held()), 30,
                           "the overlay shown again")
                os.kill(program.pid, signal.SIGKILL)
                program.wait()
                wait_until(lambda: at_rest(shell.state()), 30,
                           "the overlay dropped and the cursor back after kill -9")
            assert cursor_pixels(shell, shell.state()) > 20, "no cursor after kill -9"
        except BaseException:
            with open(log_path, errors="replace") as log:
                sys.stderr.write("--- spotlark log ---\n" + log.read()[-4000:])
            raise
    print("program test passed")


if __name__ == "__main__":
    main(sys.argv[1])
