"""What a Wayland benchmark measures over one window: each watched process's CPU and
wake-ups, and whatever else is counted beside, while a pointer device rests or moves."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine"))
from procstats import Snapshot  # noqa: E402

# (what the pointer does, the device's rate in Hz; 0 for a pointer at rest)
MOTIONS = [("at rest", 0), ("125 Hz device", 125), ("1000 Hz device", 1000)]
# Whatever the device's rate, the pointer goes to and fro at this speed in pixels a second,
# turning after this many seconds: a steady hand, with no pause for the overlay to take as a
# stop. (Steps that turned at every event would look still to Spotlark, which sees the
# pointer about every 8 ms.)
SPEED = 1000
TURN = 0.2
# Seconds still before each window: longer than Spotlark's cooldown in the benchmarks, and time
# for the compositor to finish what the motion before left it.
REST = 2.0
SETTLE = 1.5  # seconds of motion before the window: the overlay revealed and faded in


def cpu_column(name):
    return f"{name} CPU %"


def wakeups_column(name):
    return f"{name} wake-ups/s"


def frames_column(name):
    return f"{name} frames/s"


def measure(processes, pointer, hz, window, counters=()):
    """`processes`: {name: pid}; `pointer`: a fake input client's driver; `counters`: objects
    whose start() begins a count and whose stop() returns {column: count}. Returns {column:
    value}: each process's CPU in % of one core (all its threads) and wake-ups per second (its
    threads' voluntary context switches), and each count per second."""
    time.sleep(REST)
    if hz:
        pointer.start_sweep(hz, SETTLE + window + 0.5, SPEED / hz, round(TURN * hz))
        time.sleep(SETTLE)
    pids = list(processes.values())
    for counter in counters:
        counter.start()
    before = Snapshot(pids, *pids)
    time.sleep(window)
    after = Snapshot(pids, *pids)
    counts = {}
    for counter in counters:
        counts.update(counter.stop())
    if hz:
        while not pointer.sweep_finished():
            time.sleep(0.05)
    elapsed = after.wall - before.wall
    figures = {column: count / elapsed for column, count in counts.items()}
    for name, pid in processes.items():
        figures[cpu_column(name)] = after.cpu_percent_since(before, pid)
        figures[wakeups_column(name)] = after.wakeups_per_second_since(before, pid)
    return figures
