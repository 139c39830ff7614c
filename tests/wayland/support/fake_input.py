"""Moves KWin's pointer and presses keys through the fake input client (see
tests/wayland/fakeinput). The client stays connected while this object lives, as KWin shows a
cursor only while a pointer device exists."""

import select
import subprocess

BUTTON_LEFT = 0x110  # Linux's BTN_LEFT


class FakeInput:
    def __init__(self, session, command=None):
        """`command`: another program answering the client's lines, by default the client."""
        self.process = session.spawn(command or [session.fake_input], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=None, text=True)
        greeting = self.process.stdout.readline().strip()
        if greeting != "ready":
            raise AssertionError(f"the fake input client did not start (said {greeting!r})")

    def command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != "ok":
            raise AssertionError(f"fake input {line!r}: {answer or 'the client ended'}")

    def move_to(self, x, y):
        self.command(f"abs {x} {y}")

    def move_by(self, dx, dy):
        self.command(f"rel {dx} {dy}")

    def key(self, code, pressed):
        self.command(f"key {code} {1 if pressed else 0}")

    def button(self, pressed, button=BUTTON_LEFT):
        self.command(f"button {button} {1 if pressed else 0}")

    def click(self, button=BUTTON_LEFT):
        self.button(True, button)
        self.button(False, button)

    def start_sweep(self, hz, seconds, dx, run=1):
        """Starts moving by `dx` `hz` times a second, turning back after every `run` moves;
        `finish_sweep` waits."""
        self.process.stdin.write(f"sweep {hz} {seconds} {dx} {run}\n")
        self.process.stdin.flush()

    def finish_sweep(self):
        answer = self.process.stdout.readline().strip()
        if answer != "ok":
            raise AssertionError(f"fake input sweep: {answer or 'the client ended'}")

    def sweep_finished(self):
        """Whether the sweep started last has ended; does not wait."""
        if not select.select([self.process.stdout], [], [], 0)[0]:
            return False
        self.finish_sweep()
        return True

    def close(self):
        self.process.stdin.close()
        self.process.wait(10)
