"""What Spotlark costs on GNOME: the Shell's and Spotlark's CPU and wake-ups, and the frames the
Shell paints, in a headless GNOME Shell whose pointer Mutter's RemoteDesktop moves, in the
conditions of sequence.py. The reference is the Shell without Spotlark's extension moving a
translucent actor of the size of Spotlark's overlay to the pointer whenever the cursor moves,
from the benchmark's own extension, the cursor left as it is.

    bench/wayland/run.sh gnome BUILD_DIR [--window SECONDS] [--rounds N] [--each-round]

BUILD_DIR holds the spotlark program and the extensions (Spotlark's, the tests' probe and the
benchmark's); the Shell on this machine picks their form.
"""

import contextlib
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "wayland", "support"))
import sequence  # noqa: E402
from fake_input import FakeInput  # noqa: E402
from gnome_shell import (PROBE_UUID, GnomeShell, RemoteInput, extension_form,  # noqa: E402
                         skip_unless_runnable, wait_until)
from renderer_threads import RendererWakeups  # noqa: E402
from sampling import frames_column  # noqa: E402
from spotlark_client import SpotlarkClient  # noqa: E402

BENCH_UUID = "spotlark-bench-probe@spotlark.example"
BENCH_PROBE = ("example.spotlark.BenchProbe", "/example/spotlark/BenchProbe",
               "example.spotlark.BenchProbe")
EXTENSION_ACTIVE = 1  # the Shell's ExtensionState.ENABLED (ACTIVE in later Shells)


class ShellFrames:
    """The frames the Shell paints, as the benchmark's extension counts them."""

    def __init__(self, bench):
        self.bench = bench

    def start(self):
        self.bench.probe("StartCounting")

    def stop(self):
        return {frames_column("Shell"): self.bench.probe("StopCounting")[0]}


class GnomeBench(sequence.Compositor):
    def __init__(self, shell, build, uuid, style):
        wait_until(lambda: not shell.state()["startingUp"], 60, "the Shell started up")
        RemoteInput(shell).move_to(640, 400)
        pointer = FakeInput(shell, ["/usr/bin/python3",
                                    os.path.join(here, "gnome", "remote_pointer.py")])
        super().__init__("Shell", shell.state()["shellVersion"], shell.shell.pid, shell.address,
                         pointer, [ShellFrames(self), RendererWakeups("Shell", shell.shell.pid)])
        self.shell = shell
        self.build = build
        self.uuid = uuid
        self.style = style
        self.unload_plugin()

    def probe(self, method, signature=None, args=()):
        return self.shell.call(*BENCH_PROBE, method, signature, args)

    def _set_plugin(self, enabled):
        self.shell.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                        "EnableExtension" if enabled else "DisableExtension", "(s)",
                        (self.uuid,))
        wait_until(lambda: (self.shell.extension_info(self.uuid)["state"] ==
                            EXTENSION_ACTIVE) == enabled, 20,
                   f"Spotlark's extension {'enabled' if enabled else 'disabled'}")

    def load_plugin(self):
        self._set_plugin(True)

    def unload_plugin(self):
        self._set_plugin(False)

    def start_spotlark(self):
        spotlark = SpotlarkClient(self.shell, self.shell.tmp,
                                  os.path.join(self.build, "app", "spotlark"), self.style)
        # The top-bar icon is Spotlark's tray here: once the Shell shows it, Spotlark opens no
        # window of its own.
        self.shell.settled_indicator()
        return spotlark

    @contextlib.contextmanager
    def reference(self, width, height):
        self.probe("Follow", "(ii)", (width, height))
        try:
            yield f"reference: a {width} × {height} actor moved to the pointer"
        finally:
            self.probe("StopFollowing")


def main():
    options = sequence.options(__doc__)
    skip_unless_runnable()
    form = extension_form()
    uuid = os.environ.get("SPOTLARK_GNOME_EXTENSION_UUID", "spotlark@spotlark.example")
    extensions = os.path.join(options.build, "compositor", "gnome", form)
    probes = [os.path.join(options.build, "tests", "wayland", "gnome", form, PROBE_UUID),
              os.path.join(options.build, "bench", "wayland", form, BENCH_UUID)]
    with GnomeShell(probes, {"SPOTLARK_GNOME_EXTENSION_UUID": uuid},
                    [os.path.join(extensions, uuid)]) as shell:
        bench = GnomeBench(shell, options.build, uuid, options.style)
        result = sequence.run(bench, options.window, options.rounds)
    sequence.report(result, bench, options.each_round)


if __name__ == "__main__":
    main()
