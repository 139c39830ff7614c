"""One Spotlark binary through every phase of the benchmark, on its own X server."""

import bisect
import collections
import dataclasses
import random
import statistics
import time

from procstats import Snapshot, memory_megabytes
from session import XSession
from xprobe import MoveDriver, OverlayWatcher, PointerQueryRecorder

TICK = 1.0 / 120.0
HIDE_DELAY = 0.15
# A short cooldown keeps each rest short; 2.5 s of stillness covers it and a timer that
# parks after 1 s, so every reveal below starts from a fully rested program.
COOLDOWN = 1.0
REST = 2.5
# The welcome window greets a first run only; a user's desktop does not show it.
PREFERENCES = {'cursorOverlay.cooldownDuration': COOLDOWN, 'welcome.hasShownWelcome': True}
HALO_PREFERENCES = dict(PREFERENCES, **{'cursorOverlay.style': 'haloRing'})
# Device rates of the latency phases: a common mouse, and a gaming mouse.
DEVICE_RATES = (125, 1000)
# Slow enough to cost next to nothing, often enough (under the 0.15 s hide delay) to keep the
# overlay on screen.
KEEP_SHOWN_RATE = 10
# Warps a second while the tick is recorded: often enough to keep the overlay shown.


@dataclasses.dataclass
class Timings:
    """How long each phase runs; the defaults keep one binary near 80 s."""

    window: float = 10.0
    settle: float = 3.0
    # After each hide the sampler runs until the pointer has rested a second (0.7 s).
    tick_window: float = 0.5
    follow_moves: int = 200
    appearances: int = 8
    move_rate: int = 200
    latency_window: float = 6.0


class BenchmarkError(RuntimeError):
    pass


def measure(binary, timings):
    results, problems = in_session(binary, PREFERENCES, lambda s: Phases(s, timings).run())
    halo, halo_problems = in_session(binary, HALO_PREFERENCES,
                                     lambda s: HaloPhases(s, timings).run())
    results.update(halo)
    problems.update(halo_problems)
    return results, problems


def device_alone(timings):
    """The X server's CPU while the 200 Hz device moves the pointer and no Spotlark runs:
    what the device costs it by itself, to tell what following adds."""
    session = XSession(None, {})
    try:
        return x_cpu_while_moving(session, OverlayWatcher(session.display), timings)
    finally:
        session.close()


def x_shares(binaries, timings, rounds):
    """What following a 200 Hz device adds to the X server's CPU, per binary label: one
    figure per round, the rounds taking the binaries in turn so that the machine's other work
    falls on all of them alike, and every other round in the reverse order so that none is
    always measured first."""
    shares = {label: [] for label, _ in binaries}
    for round_number in range(rounds):
        for label, binary in binaries if round_number % 2 == 0 else binaries[::-1]:
            shares[label].append(x_share(binary, timings))
    return shares


def x_share(binary, timings):
    """The X server's CPU with Spotlark following a 200 Hz device, less its CPU with the same
    device and no Spotlark, both measured on one X server seconds apart; None if the overlay
    hid meanwhile."""
    session = XSession(None, {})
    try:
        watcher = OverlayWatcher(session.display)
        alone = x_cpu_while_moving(session, watcher, timings)
        session.start_spotlark(binary, PREFERENCES)
        if not watcher.reveal_by_travel(timeout=30):
            raise BenchmarkError(f'{binary} never showed the overlay')
        unmaps_before = watcher.unmaps
        following = x_cpu_while_moving(session, watcher, timings)
        watcher.drain()
        if watcher.unmaps != unmaps_before or not watcher.mapped:
            return None
        return following - alone
    finally:
        session.close()


def x_cpu_while_moving(session, watcher, timings):
    """The X server's CPU while a 200 Hz device moves the pointer."""
    driver = MoveDriver(session.display, watcher.pointer(), (1280, 800), timings.move_rate)
    driver.start()
    try:
        time.sleep(timings.settle)
        before = Snapshot([session.xvfb.pid], session.xvfb.pid)
        time.sleep(timings.window)
        after = Snapshot([session.xvfb.pid], session.xvfb.pid)
    finally:
        driver.stop()
    return after.cpu_percent_since(before, session.xvfb.pid)


def in_session(binary, preferences, run):
    session = XSession(binary, preferences)
    try:
        return run(session)
    except (BenchmarkError, OSError) as failure:  # OSError: a process we measure is gone
        status = session.spotlark.poll()
        exited = '' if status is None else f' (Spotlark had exited with status {status})'
        raise BenchmarkError(f'{failure}{exited}\n--- Spotlark said:\n{session.spotlark_log()}')
    finally:
        session.close()


def device_latencies(moves, placements):
    """Seconds from each move to the first placement of the overlay at that move's position
    or a later move's: with coalescing, one placement answers several moves.

    `moves`: (send time, pointer position) in order; `placements`: (arrival time, window
    position) in order. The arrow's window sits with its corner on the pointer.
    """
    sent_at = collections.defaultdict(list)  # position -> indices of the moves that reached it
    for index, (_, position) in enumerate(moves):
        sent_at[position].append(index)
    times = [sent for sent, _ in moves]
    delays = []
    unanswered = 0
    for arrived, position in placements:
        candidates = sent_at.get(position, [])
        # The latest move to this position sent before the placement arrived.
        latest = bisect.bisect_right(times, arrived) - 1
        answered = [index for index in candidates if index <= latest]
        if not answered:
            continue
        last = answered[-1]
        while unanswered <= last:
            delays.append(arrived - moves[unanswered][0])
            unanswered += 1
    return delays, len(moves) - unanswered


class Phases:
    def __init__(self, session, timings):
        self.session = session
        self.timings = timings
        self.spotlark = session.spotlark.pid
        self.xserver = session.xvfb.pid
        self.watcher = OverlayWatcher(session.display)
        self.results = {}
        self.problems = {}  # measure key -> why its figure cannot be trusted

    def run(self):
        # The first reveal needs travel but no rest, and tells us the program is up.
        if not self.watcher.reveal_by_travel(timeout=30):
            raise BenchmarkError('the overlay never appeared')
        self.wait_hidden()
        self.measure_rest()
        self.measure_appearance()
        self.measure_following()
        self.wait_hidden()
        for rate in DEVICE_RATES:
            self.measure_device_latency(rate)
            self.wait_hidden()
        self.results['memory'] = memory_megabytes(self.spotlark)
        if self.session.spotlark.poll() is not None:
            raise BenchmarkError('Spotlark exited during the run')
        return self.results, self.problems

    def wait_hidden(self):
        if self.watcher.mapped and self.watcher.wait_for('unmapped', 5) is None:
            raise BenchmarkError('the overlay stayed on screen after the pointer stopped')

    def snapshot(self):
        return Snapshot([self.spotlark, self.xserver], self.spotlark)

    def measure_rest(self):
        time.sleep(self.timings.settle)
        before = self.snapshot()
        time.sleep(self.timings.window)
        after = self.snapshot()
        self.results['rest_cpu'] = after.cpu_percent_since(before, self.spotlark)
        self.results['rest_cpu_x'] = after.cpu_percent_since(before, self.xserver)
        self.results['rest_wakeups'] = after.wakeups_per_second_since(before)
        self.watcher.drain()
        if self.watcher.mapped:
            self.problems['rest_cpu'] = 'the overlay appeared while the pointer was still'

    def reveal_after_rest(self):
        """Delay in seconds from the first move after a rest to the overlay's MapNotify."""
        time.sleep(REST)
        self.watcher.drain()
        direction = self.watcher.travel_direction()
        # One move beyond the 350-point threshold: the reveal waits only for the program.
        sent = time.monotonic()
        self.watcher.move(direction * 400, 0)
        mapped = self.watcher.wait_for('mapped', 2)
        if mapped is None:
            raise BenchmarkError('a move of 400 points after a rest did not reveal the overlay')
        return mapped - sent

    def measure_appearance(self):
        """Each reveal, then the tick's rhythm while the sampler runs on after the hide."""
        delays = []
        ticks = []
        for _ in range(self.timings.appearances):
            delays.append(self.reveal_after_rest())
            self.wait_hidden()
            ticks.append(self.record_ticks())
        self.results['appear_delay'] = delays
        self.results['tick'] = tick_rhythm(ticks)

    def measure_following(self):
        """Follow delay, then CPU and the tick's rhythm, all in one unbroken movement."""
        self.reveal_after_rest()
        unmaps_before = self.watcher.unmaps
        # Connected beforehand: it takes over from the delay loop without a gap.
        driver = MoveDriver(self.session.display, self.watcher.pointer(),
                            (1280, 800), self.timings.move_rate)
        self.measure_follow_delay()
        driver.start()
        try:
            time.sleep(self.timings.settle)
            self.watcher.drain()
            placed_before = self.watcher.moves
            before, moves_before = self.snapshot(), driver.moves
            time.sleep(self.timings.window)
            after, moves_after = self.snapshot(), driver.moves
            self.watcher.drain()
            seconds = after.wall - before.wall
            self.results['move_rate'] = (moves_after - moves_before) / seconds
            self.results['overlay_moves'] = (self.watcher.moves - placed_before) / seconds
            self.results['move_cpu'] = after.cpu_percent_since(before, self.spotlark)
            self.results['move_cpu_x'] = after.cpu_percent_since(before, self.xserver)
            self.results['move_wakeups'] = after.wakeups_per_second_since(before)
        finally:
            driver.stop()
        if self.watcher.unmaps != unmaps_before:
            for key in ('follow_delay', 'move_cpu'):
                self.problems[key] = 'the overlay hid during the movement'
        if driver.longest_gap >= HIDE_DELAY:
            self.problems['move_cpu'] = (f'the driver paused {driver.longest_gap * 1000:.0f} ms; '
                                         'the overlay may have hidden')

    def measure_device_latency(self, rate):
        """A device moving without pause at `rate` Hz, the overlay following it."""
        self.reveal_after_rest()
        unmaps_before = self.watcher.unmaps
        driver = MoveDriver(self.session.display, self.watcher.pointer(), (1280, 800), rate)
        self.watcher.drain()
        driver.start()
        try:
            time.sleep(0.5)  # past the start-up of the driver's thread
            before, skipped = self.snapshot(), len(driver.log)
            placements = self.watcher.placements(self.timings.latency_window)
            after = self.snapshot()
        finally:
            driver.stop()
        delays, unanswered = device_latencies(driver.log[skipped:], placements)
        key = f'latency_{rate}'
        self.results[key] = delays
        self.results[f'cpu_{rate}'] = after.cpu_percent_since(before, self.spotlark)
        self.results[f'cpu_x_{rate}'] = after.cpu_percent_since(before, self.xserver)
        self.results[f'moves_{rate}'] = len(placements) / (after.wall - before.wall)
        if not delays:
            raise BenchmarkError(f'the overlay never followed a {rate} Hz device')
        if self.watcher.unmaps != unmaps_before:
            self.problems[key] = 'the overlay hid during the movement'

    def measure_follow_delay(self):
        delays = []
        missed = 0
        dx = 6
        for _ in range(self.timings.follow_moves):
            # A random pause puts each move at a random point of the tick, but always well
            # under the hide delay, so the overlay stays shown.
            time.sleep(random.uniform(0.02, 0.08))
            self.watcher.drain()
            sent = time.monotonic()
            self.watcher.move(dx, 0)
            moved = self.watcher.wait_for('moved', 0.5)
            if moved is None:
                missed += 1
            else:
                delays.append(moved - sent)
            dx = -dx
        self.results['follow_delay'] = delays
        if missed:
            self.problems['follow_delay'] = f'{missed} moves never moved the overlay'

    def record_ticks(self):
        """The pointer queries of the sampler that runs on, the overlay hidden and the pointer
        still, until it has rested long enough to park: each tick asks the X server once."""
        recorder = PointerQueryRecorder(self.session.display, [self.watcher.connection])
        recorder.start()
        time.sleep(self.timings.tick_window)
        recorder.stop()
        if len(recorder.queries) < 3:
            raise BenchmarkError('Spotlark did not query the pointer after the overlay hid')
        return recorder.queries


def tick_rhythm(recordings):
    """The tick's period over several recordings of the sampler's queries."""
    spans = intervals = 0
    arrival_gaps = []
    late = 0
    for queries in recordings:
        server_ms = [q[0] for q in queries]
        arrival_ms = [q[1] / 1e6 for q in queries]
        # The server's stamps are whole milliseconds, but over hundreds of ticks the span
        # divided by the count is exact to microseconds and free of our own delays.
        spans += server_ms[-1] - server_ms[0]
        intervals += len(server_ms) - 1
        arrival_gaps += [b - a for a, b in zip(arrival_ms, arrival_ms[1:])]
        late += sum(1 for a, b in zip(server_ms, server_ms[1:]) if b - a > 1.5 * TICK * 1000)
    return {
        'mean': spans / intervals,
        'stdev': statistics.pstdev(arrival_gaps),
        'late': late,
        'count': intervals + len(recordings),
    }


class HaloPhases:
    """The halo style: its cost hidden at rest, and shown with the pointer nearly still."""

    def __init__(self, session, timings):
        self.session = session
        self.timings = timings
        self.spotlark = session.spotlark.pid
        self.watcher = OverlayWatcher(session.display)
        self.results = {}
        self.problems = {}

    def cpu_over_window(self):
        time.sleep(self.timings.settle)
        before = Snapshot([self.spotlark], self.spotlark)
        time.sleep(self.timings.window)
        after = Snapshot([self.spotlark], self.spotlark)
        return after.cpu_percent_since(before, self.spotlark), after.wakeups_per_second_since(before)

    def run(self):
        if not self.watcher.reveal_by_travel(timeout=30):
            raise BenchmarkError('the halo never appeared')
        if self.watcher.wait_for('unmapped', 5) is None:
            raise BenchmarkError('the halo stayed on screen after the pointer stopped')
        cpu, wakeups = self.cpu_over_window()
        self.results['halo_rest_cpu'], self.results['halo_rest_wakeups'] = cpu, wakeups
        self.watcher.drain()
        if self.watcher.mapped:
            self.problems['halo_rest_cpu'] = 'the halo appeared while the pointer was still'

        time.sleep(REST)
        self.watcher.move(self.watcher.travel_direction() * 400, 0)
        if self.watcher.wait_for('mapped', 2) is None:
            raise BenchmarkError('a move of 400 points after a rest did not reveal the halo')
        unmaps_before = self.watcher.unmaps
        driver = MoveDriver(self.session.display, self.watcher.pointer(), (1280, 800),
                            KEEP_SHOWN_RATE)
        driver.STEP = 1
        driver.start()
        try:
            self.results['halo_shown_cpu'], _ = self.cpu_over_window()
            self.watcher.drain()
        finally:
            driver.stop()
        if self.watcher.unmaps != unmaps_before:
            self.problems['halo_shown_cpu'] = 'the halo hid while it was measured'
        return self.results, self.problems
