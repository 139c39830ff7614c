"""Wake-ups of a compositor's software renderer threads (Mesa's llvmpipe, one per CPU), counted
apart from the rest: how many jobs llvmpipe runs for a frame changes by itself now and then,
for stretches of seconds, and moves the compositor's figures with it whatever the compositor
draws (seen on GNOME Shell 43 with and without Spotlark)."""

from procstats import voluntary_switches


def renderer_column(name):
    return f"{name} llvmpipe wake-ups/s"


def renderer_switches(pid):
    return voluntary_switches(pid, "llvmpipe")


class RendererWakeups:
    """A counter of the kind sequence.Compositor takes."""

    def __init__(self, name, pid):
        self.column = renderer_column(name)
        self.pid = pid
        self.before = 0

    def start(self):
        self.before = renderer_switches(self.pid)

    def stop(self):
        return {self.column: renderer_switches(self.pid) - self.before}
