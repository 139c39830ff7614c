"""settings_driver run on a test desktop, driven line by line over its standard input."""

import subprocess

from desktop import Lines


class SettingsDriver:
    def __init__(self, desktop, driver, *arguments, env):
        self.process = desktop.spawn([driver, *arguments], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, env=env)
        self.out = Lines(self.process.stdout)
        self.out.expect(r"^ready$")

    def send(self, text):
        self.process.stdin.write((text + "\n").encode())
        self.process.stdin.flush()

    def command(self, text, answer):
        """Sends a command; the first line matching `answer`."""
        self.send(text)
        return self.out.expect(answer)

    def listing(self, text, pattern, end):
        """Sends a command answered by lines matching `pattern` up to the line `end`."""
        self.send(text)
        lines = []
        while (line := self.out.expect(pattern)) != end:
            lines.append(line)
        return lines

    def quit(self):
        self.send("quit")
        assert self.process.wait(10) == 0
