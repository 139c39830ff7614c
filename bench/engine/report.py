"""The benchmark's figures as a Markdown table, one column per binary."""

import dataclasses
import math
import statistics
from typing import Callable

TICK_MS = 1000.0 / 120.0


def percentile(values, fraction):
    """Nearest-rank percentile: always one of the measured values."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


@dataclasses.dataclass
class Row:
    """One measure: how to read it from a binary's results and how to judge it.

    `judge` gets the figure and the baseline binary's results (None without a baseline)
    and says True, False, or None when there is no goal to judge.
    """

    key: str
    measure: str
    goal: str
    value: Callable
    unit: str
    digits: int
    judge: Callable = lambda value, baseline: None


def below(limit):
    return lambda value, baseline: value < limit


def not_worse_than_baseline(value, baseline):
    # Inside the baseline's own 90th percentile a median is not worse, only noisy.
    if baseline is None:
        return None
    return value <= 1000 * percentile(baseline['appear_delay'], 0.9)


def delay_ms(statistic):
    return lambda key: lambda results: 1000 * statistic(results[key])


median_ms = delay_ms(statistics.median)
p90_ms = delay_ms(lambda values: percentile(values, 0.9))
p95_ms = delay_ms(lambda values: percentile(values, 0.95))
p99_ms = delay_ms(lambda values: percentile(values, 0.99))
max_ms = delay_ms(max)


def at_most(limit):
    return lambda value, baseline: value <= limit


def at_most_share_of_baseline(limit, baseline_there, figure):
    """At most `limit`, a goal set where the baseline measured `baseline_there`: with a
    baseline in the run, at most the same fraction of the baseline's own figure, which
    carries the goal over to a machine that is faster or slower."""
    def judge(value, baseline):
        if baseline is None:
            return value <= limit
        return value <= limit / baseline_there * figure(baseline)
    return judge


def share_goal(limit, baseline_there):
    return f'≤ {limit:g} %; ≤ {limit / baseline_there:.3g}× the baseline'


def median_not_worse(key):
    def judge(value, baseline):
        if baseline is None:
            return None
        return value <= 1000 * statistics.median(baseline[key])
    return judge



# The goals for following a 200 Hz device were set on a machine where the program before
# device-driven following, the usual baseline, used these shares of a core: Spotlark's own,
# and what following added to the X server's.
SPOTLARK_CPU_THERE = 4.70
X_SERVER_CPU_THERE = 2.40


def following_cpu(results):
    return results['move_cpu']


def x_cpu_added(results):
    return results['move_cpu_x'] - results['device_cpu_x']


def paired_x_share(results):
    return results['x_share']


ROWS = [
    Row('rest_cpu', 'Spotlark CPU, pointer still, overlay hidden (% of one core)', '< 1 %',
        lambda r: r['rest_cpu'], '%', 2, below(1.0)),
    Row('rest_cpu', 'X server CPU, pointer still', '< 1 %',
        lambda r: r['rest_cpu_x'], '%', 2, below(1.0)),
    Row('rest_cpu', 'Spotlark wake-ups per second, pointer still (all threads)',
        '≤ 4 once the timer parks', lambda r: r['rest_wakeups'], '/s', 1,
        lambda value, baseline: value <= 4),
    Row('move_cpu', 'Spotlark CPU, 200 Hz device, overlay following',
        share_goal(1.5, SPOTLARK_CPU_THERE), following_cpu, '%', 2,
        at_most_share_of_baseline(1.5, SPOTLARK_CPU_THERE, following_cpu)),
    Row('move_cpu', 'X server CPU, 200 Hz device', '—',
        lambda r: r['move_cpu_x'], '%', 2),
    Row('move_cpu', 'X server CPU, 200 Hz device, above its CPU at rest', '—',
        lambda r: r['move_cpu_x'] - r['rest_cpu_x'], '%', 2),
    Row('move_cpu', 'X server CPU, 200 Hz device, above the same device with no Spotlark',
        share_goal(1.5, X_SERVER_CPU_THERE), x_cpu_added, '%', 2,
        at_most_share_of_baseline(1.5, X_SERVER_CPU_THERE, x_cpu_added)),
    Row('x_share', 'X server CPU, 200 Hz device, above the same device with no Spotlark, '
        'paired on one X server (median of the rounds)', share_goal(1.5, X_SERVER_CPU_THERE),
        paired_x_share, '%', 2,
        at_most_share_of_baseline(1.5, X_SERVER_CPU_THERE, paired_x_share)),
    Row('move_cpu', 'Spotlark wake-ups per second, 200 Hz device (all threads)', '—',
        lambda r: r['move_wakeups'], '/s', 0),
    Row('move_cpu', 'Overlay moves per second, 200 Hz device', '—',
        lambda r: r['overlay_moves'], '/s', 0),
    Row('latency_125', '125 Hz device: move → overlay placed, median', '≤ 1 ms',
        median_ms('latency_125'), 'ms', 2, at_most(1.0)),
    Row('latency_125', '125 Hz device: move → overlay placed, 95th percentile', '≤ 3 ms',
        p95_ms('latency_125'), 'ms', 2, at_most(3.0)),
    Row('latency_125', '125 Hz device: move → overlay placed, 99th percentile', '—',
        p99_ms('latency_125'), 'ms', 2),
    Row('latency_125', '125 Hz device: Spotlark CPU', '—',
        lambda r: r['cpu_125'], '%', 2),
    Row('latency_1000', '1000 Hz device: move → overlay placed, median',
        'no worse than the baseline', median_ms('latency_1000'), 'ms', 2,
        median_not_worse('latency_1000')),
    Row('latency_1000', '1000 Hz device: move → overlay placed, 95th percentile', '—',
        p95_ms('latency_1000'), 'ms', 2),
    Row('latency_1000', '1000 Hz device: Spotlark CPU', 'bounded',
        lambda r: r['cpu_1000'], '%', 2),
    Row('latency_1000', '1000 Hz device: X server CPU', '—',
        lambda r: r['cpu_x_1000'], '%', 2),
    Row('latency_1000', '1000 Hz device: overlay moves per second', '—',
        lambda r: r['moves_1000'], '/s', 0),
    Row('halo_rest_cpu', 'Halo hidden, pointer still: Spotlark CPU', 'as the hidden arrow',
        lambda r: r['halo_rest_cpu'], '%', 2,
        lambda value, baseline: None),
    Row('halo_rest_cpu', 'Halo hidden, pointer still: wake-ups per second', '—',
        lambda r: r['halo_rest_wakeups'], '/s', 1),
    Row('halo_shown_cpu', 'Halo shown, pointer nearly still (10 moves/s): Spotlark CPU',
        '≤ 1 %', lambda r: r['halo_shown_cpu'], '%', 2, at_most(1.0)),
    Row('follow_delay', 'Move → overlay at its new place (ConfigureNotify), median',
        f'< {TICK_MS:.1f} ms', median_ms('follow_delay'), 'ms', 2, below(TICK_MS)),
    Row('follow_delay', 'Move → overlay at its new place, 90th percentile', '—',
        p90_ms('follow_delay'), 'ms', 2),
    Row('follow_delay', 'Move → overlay at its new place, max', '—',
        max_ms('follow_delay'), 'ms', 2),
    Row('appear_delay', 'First move after a rest → overlay mapped (MapNotify), median',
        'no worse than the baseline', median_ms('appear_delay'), 'ms', 2,
        not_worse_than_baseline),
    Row('appear_delay', 'First move after a rest → overlay mapped, max', '—',
        max_ms('appear_delay'), 'ms', 2),
    Row('tick', 'Tick period, mean', f'{TICK_MS:.3f} ms ± 1 %',
        lambda r: r['tick']['mean'], 'ms', 3,
        lambda value, baseline: abs(value - TICK_MS) <= 0.01 * TICK_MS),
    Row('tick', 'Tick period, standard deviation (upper bound)', '—',
        lambda r: r['tick']['stdev'], 'ms', 3),
    Row('tick', 'Tick intervals over 1.5 periods (late or missed ticks)', '—',
        lambda r: r['tick']['late'], '', 0),
    Row('memory', 'Resident memory after the runs (VmRSS)', '< 60 MB',
        lambda r: r['memory']['VmRSS'], 'MB', 1, below(60.0)),
    Row('memory', 'Peak resident memory (VmHWM)', '< 60 MB',
        lambda r: r['memory']['VmHWM'], 'MB', 1, below(60.0)),
]


def verdict(judgement, problem):
    if problem:
        return 'not valid'
    return {True: 'yes', False: 'no', None: '—'}[judgement]


def table(runs, baseline_label=None):
    """`runs`: (label, results, problems) per binary, in the order given."""
    baseline = next((results for label, results, _ in runs if label == baseline_label), None)
    labels = [label for label, _, _ in runs]
    lines = ['| measure | ' + ' | '.join(labels) + ' | goal | met? |',
             '|---|' + '---:|' * len(labels) + '---|---|']
    footnotes = {}  # text -> number, one note per binary and phase
    for row in ROWS:
        cells, verdicts = [], []
        for label, results, problems in runs:
            value = row.value(results)
            cell = f'{value:.{row.digits}f} {row.unit}'.strip()
            problem = problems.get(row.key)
            if problem:
                note = f'{label}: {problem}'
                cell += f' [{footnotes.setdefault(note, len(footnotes) + 1)}]'
            cells.append(cell)
            # The baseline is not compared with itself.
            reference = None if label == baseline_label else baseline
            verdicts.append(verdict(row.judge(value, reference), problem))
        lines.append(f'| {row.measure} | ' + ' | '.join(cells) +
                     f' | {row.goal} | {" / ".join(verdicts)} |')
    lines += [f'\n[{number}] {text}' for text, number in footnotes.items()]
    return '\n'.join(lines)


RATIO_FIGURES = [
    ('Spotlark CPU following a 200 Hz device', following_cpu),
    ('X server CPU added to the 200 Hz device\'s own', x_cpu_added),
    ('the same, paired on one X server', paired_x_share),
    ('Spotlark CPU following a 1000 Hz device', lambda r: r['cpu_1000']),
    ('Halo hidden, Spotlark CPU', lambda r: r['halo_rest_cpu']),
    ('Halo shown, Spotlark CPU', lambda r: r['halo_shown_cpu']),
]


def ratios(runs, baseline_label):
    """Each binary's CPU figures as a fraction of the baseline's in the same run."""
    baseline = next((results for label, results, _ in runs if label == baseline_label), None)
    if baseline is None:
        return ''
    lines = [f'Against `{baseline_label}` in the same run:']
    for label, results, _ in runs:
        if label == baseline_label:
            continue
        parts = []
        for name, figure in RATIO_FIGURES:
            reference = figure(baseline)
            value = figure(results)
            parts.append(f'{name} {value / reference:.2f}×' if reference > 0 else
                         f'{name} (baseline {reference:.2f} %)')
        lines.append(f'- `{label}`: ' + '; '.join(parts))
    return '\n'.join(lines)
