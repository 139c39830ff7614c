"""The conditions both Wayland benchmarks measure in one compositor, each with the pointer at
rest and moved by a 125 Hz and a 1000 Hz device, one after the other in each of several
rounds, so that a drift of the machine's load over the run touches all alike:

- baseline: the compositor alone, without Spotlark's plugin;
- plugin loaded, no Spotlark (at rest only): what the plugin costs by being there;
- Spotlark: the real program connected to its plugin, its overlay hidden at rest and shown and
  following while the pointer moves;
- reference: the compositor without the plugin moving something of the size of Spotlark's
  overlay with the pointer by its own means, which the compositor's bench names.

A compositor's bench is a Compositor that can also `load_plugin()`, `unload_plugin()`,
`start_spotlark()` (a SpotlarkClient with its panel window closed) and `reference(width,
height)`, a context manager setting the reference up for its block and giving the condition's
name."""

import argparse
import os
import time

from sampling import MOTIONS, cpu_column, frames_column, measure, wakeups_column
from bridge_traffic import CALLS, POINTER_MOVED, BridgeTraffic
from renderer_threads import renderer_column
from procstats import machine_facts
from tables import added_table, table

# Seconds for a compositor or Spotlark just started to finish starting up.
STARTING = 3.0
BASELINE = "baseline: no plugin, no Spotlark"
PLUGIN_ONLY = "plugin loaded, no Spotlark"
SPOTLARK = "Spotlark (overlay hidden at rest, following while moving)"


class Compositor:
    """`name` heads the compositor's columns; `pointer` is a driver of the fake input client's
    kind; `counters` count what the compositor does besides the bridge traffic (start(), and
    stop() returning {column: count})."""

    def __init__(self, name, version, pid, bus_address, pointer, counters):
        self.name = name
        self.version = version
        self.pid = pid
        self.bus_address = bus_address
        self.pointer = pointer
        self.counters = counters


class Run:
    def __init__(self, window, rounds):
        self.window = window
        self.rounds = rounds
        self.figures = {}  # (condition, motion): [{column: value}, one a round]
        self.load = [machine_facts()["load"]]
        self.overlay_size = None
        self.reference = None

    def measure(self, condition, processes, bench, counters, motions=MOTIONS, check=None):
        for motion, hz in motions:
            figures = measure(processes, bench.pointer, hz, self.window, counters)
            if check:
                check(hz)
            self.figures.setdefault((condition, motion), []).append(figures)


def options(description):
    """BUILD_DIR, --window and --rounds from the command line."""
    parser = argparse.ArgumentParser(description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--window", type=float, default=10.0, help="seconds a figure takes")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--each-round", action="store_true",
                        help="also the figures of each round, not only their medians")
    parser.add_argument("--style", default="enlarge",
                        choices=("enlarge", "ring", "crosshairRing", "haloRing"),
                        help="Spotlark's overlay style (enlarge hides the cursor, the rings "
                             "do not)")
    return parser.parse_args()


def run(bench, window, rounds):
    result = Run(window, rounds)
    traffic = BridgeTraffic(bench.bus_address)
    counters = [*bench.counters, traffic]
    compositor = {bench.name: bench.pid}

    def overlay_as_expected(hz):
        if bool(hz) != traffic.shown_throughout:
            raise RuntimeError(f"Spotlark's overlay was {'not ' if hz else ''}shown throughout "
                               f"the window with a {hz} Hz device")
        if hz and result.overlay_size not in (None, traffic.overlay_size):
            raise RuntimeError(f"Spotlark's overlay was {result.overlay_size} and then "
                               f"{traffic.overlay_size}")
        result.overlay_size = result.overlay_size or traffic.overlay_size

    time.sleep(STARTING)
    for _ in range(rounds):
        result.measure(BASELINE, compositor, bench, counters)
        bench.load_plugin()
        result.measure(PLUGIN_ONLY, compositor, bench, counters, MOTIONS[:1])
        spotlark = bench.start_spotlark()
        time.sleep(STARTING)
        result.measure(SPOTLARK, dict(compositor, Spotlark=spotlark.pid), bench, counters,
                       check=overlay_as_expected)
        spotlark.stop()
        bench.unload_plugin()
        with bench.reference(*result.overlay_size) as reference:
            result.reference = reference
            result.measure(reference, compositor, bench, counters)
    traffic.close()
    result.load.append(machine_facts()["load"])
    return result


def report(result, bench, each_round=False):
    """The run's figures, then what Spotlark and the reference added above the baseline."""
    name = bench.name
    print(f"{name} {bench.version}, headless, {os.cpu_count()} CPUs, {result.rounds} rounds of "
          f"{result.window:g} s windows, load average {result.load[0]} before and "
          f"{result.load[1]} after; Spotlark's overlay {result.overlay_size[0]} × "
          f"{result.overlay_size[1]}; medians over the rounds\n")
    columns = [(cpu_column(name), 1), (wakeups_column(name), 0), (renderer_column(name), 0),
               (frames_column(name), 0), (cpu_column("Spotlark"), 2),
               (wakeups_column("Spotlark"), 1), (POINTER_MOVED, 0), (CALLS, 0)]
    print(table(result.figures, columns))
    for number in range(result.rounds if each_round else 0):
        print(f"\nRound {number + 1}:\n")
        print(table({key: rounds[number:number + 1] for key, rounds in result.figures.items()},
                    columns))
    print(f"\nAbove the baseline of the same round, median [least, most] (reference: "
          f"{result.reference}):\n")
    print(added_table(result.figures, BASELINE, [
        (f"{column}, {short}", condition, column, digits)
        for column, digits in ((cpu_column(name), 1), (wakeups_column(name), 0),
                               (renderer_column(name), 0), (frames_column(name), 0))
        for short, condition in (("Spotlark", SPOTLARK), ("reference", result.reference))]))
