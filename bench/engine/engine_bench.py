"""Runs each given Spotlark binary through the engine benchmark and prints one table.

Usage: engine_bench.py [--out FILE] [--baseline LABEL] [--window SECONDS] LABEL=BINARY...

The binaries run one after another, each on a fresh private Xvfb, so that neither sees
the other's load and every column starts from the same state.
"""

import argparse
import datetime
import os
import signal
import statistics
import sys

from measure import COOLDOWN, REST, BenchmarkError, Timings, device_alone, measure, x_shares
from procstats import MachineLoad, machine_facts
from report import ratios, table

# The X server's share moves by a percentage point between sessions, and its goal sits a few
# tenths from what following costs it: its pairs are measured in as many rounds as a run can
# afford, and the median counts. Runs of three rounds came 0.2 of the baseline apart.
X_SHARE_ROUNDS = 8


def labelled_binary(text):
    label, separator, path = text.partition('=')
    if not separator or not label or not path:
        raise argparse.ArgumentTypeError(f'expected LABEL=BINARY, got {text!r}')
    if not os.access(path, os.X_OK):
        raise argparse.ArgumentTypeError(f'{path} is not an executable file')
    return label, os.path.abspath(path)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('binaries', nargs='+', type=labelled_binary, metavar='LABEL=BINARY')
    parser.add_argument('--out', help='also write the report to this file')
    parser.add_argument('--baseline', metavar='LABEL',
                        help='the column that comparative goals are judged against')
    parser.add_argument('--window', type=float, default=10.0, metavar='SECONDS',
                        help='length of each CPU measurement (default 10)')
    arguments = parser.parse_args()
    labels = [label for label, _ in arguments.binaries]
    if len(set(labels)) != len(labels):
        parser.error('labels must differ')
    if arguments.baseline is not None and arguments.baseline not in labels:
        parser.error(f'no binary is labelled {arguments.baseline!r}')
    return arguments


def raise_priority():
    """Puts this benchmark, and so Xvfb and Spotlark, ahead of the machine's other work.

    On a shared machine a build in the background otherwise decides the delays: the
    figures should describe the program, not its neighbours. All three get the same
    priority, so none of them gains on the others.
    """
    try:
        os.nice(-10)
        return 'raised to nice -10 for the benchmark, Xvfb and Spotlark alike'
    except PermissionError:
        return 'normal (no permission to raise it)'


def header(arguments, timings, facts, priority):
    started = datetime.datetime.now().astimezone().strftime('%Y-%m-%d %H:%M %Z')
    lines = [
        f'Engine benchmark, {started}. Machine: {facts["cpus"]} CPUs, {facts["model"]}, '
        f'Linux {facts["kernel"]}, load average {facts["load"]} at the start. The machine is '
        f'shared with other work, so every figure carries its noise. Priority: {priority}.',
        '',
    ]
    # Only the file's name: where a build lives on one machine means nothing to a reader.
    lines += [f'- `{label}`: {os.path.basename(path)}' for label, path in arguments.binaries]
    lines += [
        '',
        'Each binary ran alone on a fresh Xvfb 1280x800x24 with a system tray (trayer) and '
        f'the welcome window already seen, with `cursorOverlay.cooldownDuration` '
        f'set to {COOLDOWN:g} s (instead of 15 s) to keep the run short; every rest lasted '
        f'{REST:g} s. CPU is the change of the process CPU clock (all threads) over '
        f'{timings.window:g} s after {timings.settle:g} s of settling, in % of one core; '
        'wake-ups are the voluntary context switches of all threads. Delays run from an XTest '
        'relative move to the event seen by another X client: '
        f'{timings.follow_moves} moves of 6 points at random 20-80 ms intervals with the '
        f'overlay shown, {timings.appearances} moves of 400 points after a rest. "Move → '
        'overlay placed" at a device rate runs from each move of a device moving without pause '
        f'(4 points per move, {timings.latency_window:g} s) to the first ConfigureNotify of the '
        "overlay at that move's position or a later one's. The halo's figures come from a "
        'second session with the haloRing style: hidden with the pointer still, and shown '
        'while the pointer moves by one point ten times a second. The tick is '
        "the rhythm of Spotlark's QueryPointer requests, recorded with the X RECORD extension "
        f'for {timings.tick_window:g} s after each of those reveals had hidden again, while the '
        'sampler ran on before parking, from the connection that asked most: the mean from '
        "the X server's stamps, the deviation from the recorder's arrival times (which add "
        'its own delays). '
        '"Above the same device with no Spotlark" subtracts the X server\'s CPU while the same '
        '200 Hz device moved the pointer on a desktop without Spotlark, measured just before '
        "each binary's run. The paired figure measures both on one fresh X server, the device "
        'alone and then with Spotlark started and following it, each after the same settling '
        f'and over the same window; after all binaries ran, {X_SHARE_ROUNDS} rounds took them '
        'in turn, every other round in the reverse order, and the median counts.',
    ]
    return '\n'.join(lines)


def main():
    arguments = parse_arguments()
    # Let SIGTERM unwind like Ctrl-C, so every Xvfb and temporary directory is cleaned up.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    timings = Timings(window=arguments.window)
    facts = machine_facts()
    priority = raise_priority()
    runs = []
    for label, path in arguments.binaries:
        # Just before each binary, so that the machine's other work changes little between
        # the two figures subtracted.
        print('measuring the device alone ...', file=sys.stderr, flush=True)
        device_cpu_x = device_alone(timings)
        print(f'measuring {label} ({path}) ...', file=sys.stderr, flush=True)
        load = MachineLoad()
        try:
            results, problems = measure(path, timings)
        except BenchmarkError as failure:
            print(f'{label}: {failure}', file=sys.stderr)
            return 1
        results['machine_busy'] = load.busy_percent()
        results['device_cpu_x'] = device_cpu_x
        runs.append((label, results, problems))
    print(f'measuring what following adds to the X server, {X_SHARE_ROUNDS} rounds ...',
          file=sys.stderr, flush=True)
    try:
        shares = x_shares(arguments.binaries, timings, X_SHARE_ROUNDS)
    except BenchmarkError as failure:
        print(failure, file=sys.stderr)
        return 1
    for label, results, problems in runs:
        results['x_shares'] = shares[label]
        valid = [share for share in shares[label] if share is not None]
        results['x_share'] = statistics.median(valid) if valid else float('nan')
        if len(valid) < len(shares[label]):
            problems['x_share'] = 'the overlay hid during a round, which is left out'
    checks = [f'- `{label}`: the driver moved the pointer {results["move_rate"]:.1f} times a '
              f'second; {results["tick"]["count"]} pointer queries were recorded; all CPUs '
              f'were {results["machine_busy"]:.0f} % busy during its run (any process); '
              'what following added to the X server in each paired round: ' +
              ', '.join('hid' if share is None else f'{share:.2f} %'
                        for share in results['x_shares'])
              for label, results, _ in runs]
    parts = [header(arguments, timings, facts, priority), table(runs, arguments.baseline),
             ratios(runs, arguments.baseline), '\n'.join(checks)]
    report = '\n\n'.join(part for part in parts if part) + '\n'
    print(report)
    if arguments.out:
        with open(arguments.out, 'w') as out:
            out.write(report)
    return 0


if __name__ == '__main__':
    sys.exit(main())
