"""Spotlark's KWin effect, asked for rests only, reports where the pointer starts and stops
moving: the first motion after a rest at once, and the rest once the pointer has not moved for
the interval, with the place it rests at and how long it has rested there; nothing in between,
however long the pointer moves, and nothing for a pause shorter than the interval. Switching
between every motion and rests keeps Spotlark's picture of the pointer whole: a rest already due
is reported at once, motion the rests left unreported goes out, and what waits obeys the new
interval."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from kwin_bridge import kwin_with_bridge, sweep, sweep_displacement  # noqa: E402
from kwin_session import run_test  # noqa: E402

# The interval Spotlark asks for while its engine looks at each motion, the one for rests while
# the effect keeps the overlay on the pointer, and the longest it may ask for.
FINE = 0.008
FOLLOWING = 0.03
LONGEST = 0.075
# How far the bus, the test's own polling and a loaded machine may move the times it measures.
SLACK = 0.04
HZ = 1000
# Where each check starts, with room for its sweeps to the right.
ORIGIN = (300, 200)

# Movements of the pointer, each from a reported rest: ("sweep", SECONDS, RUN) moves it by one
# unit HZ times a second, turning back after every RUN moves; ("pause", SECONDS) leaves it
# still. A pause shorter than the interval leaves the movement whole.
PATTERNS = [
    ("a long sweep", FOLLOWING, [("sweep", 1.0, 300)]),
    ("a sweep with a pause shorter than the interval", LONGEST,
     [("sweep", 0.3, 200), ("pause", 0.015), ("sweep", 0.3, 200)]),
    ("a sweep with a pause well longer than the interval", FOLLOWING,
     [("sweep", 0.3, 200), ("pause", 0.3), ("sweep", 0.3, 70)]),
]


def flags(reports):
    return ["resting" if report.resting else "moving" for report in reports]


def here(player):
    return tuple(float(v) for v in player.call("GetPointer"))


def after_sweep(position, seconds, run):
    return (position[0] + sweep_displacement(HZ, seconds, 1, run), position[1])


def listen_for_rests(pointer, player, interval):
    """Starts listening for rests with the pointer still at ORIGIN: the report that starts
    listening at once, and the rest one interval later, and nothing more."""
    player.set_listening(False)
    pointer.move_to(*ORIGIN)
    player.signals.clear()
    player.set_listening(True, interval, every_motion=False)
    player.wait_for(lambda: len(player.motion_reports()) >= 2, what="the first rest")
    player.pump(interval + 0.1)
    reports = player.motion_reports()
    assert flags(reports) == ["moving", "resting"], f"listening started: {reports}"
    start, rest = reports
    assert start.age == 0 and start.position == ORIGIN, f"the start's report: {start}"
    assert rest.position == ORIGIN, f"the first rest is at {rest.position}, not {ORIGIN}"
    assert interval <= rest.age <= interval + SLACK, \
        f"the first rest's age at {interval} s is {rest.age:.3f} s"
    assert abs(rest.reached - start.received) <= SLACK, \
        f"the first rest is {rest.age:.3f} s old, {rest.received - start.received:.3f} s in"
    assert rest.received - start.received >= interval - SLACK / 2, \
        f"the first rest came {rest.received - start.received:.3f} s after the start"
    player.signals.clear()


def listen_to_every_motion(pointer, player, interval):
    """Starts listening to every motion with the pointer still at ORIGIN; returns the report
    that starts it."""
    player.set_listening(False)
    pointer.move_to(*ORIGIN)
    player.signals.clear()
    player.set_listening(True, interval, every_motion=True)
    return player.wait_for(player.motion_reports, what="the report that starts listening")[0]


def play(pointer, player, interval, segments):
    """Moves the pointer from ORIGIN as `segments` say. Returns each movement as (when it
    started, its first position, the times between which its last move was made, its last
    position)."""
    position = ORIGIN
    movements = []
    still_since = None
    for kind, seconds, *run in segments:
        if kind == "pause":
            player.pump(seconds)
            continue
        started = time.monotonic()
        first = (position[0] + 1, position[1])
        last_move = sweep(pointer, player, HZ, seconds, 1, run[0])
        position = after_sweep(position, seconds, run[0])
        if still_since is None or started - still_since > interval + SLACK:
            movements.append([started, first, last_move, position])
        else:
            assert started - still_since <= interval - SLACK / 2, \
                f"the machine paused the pointer {started - still_since:.3f} s at {interval} s"
            movements[-1][2:] = [last_move, position]
        still_since = last_move[0]
    player.pump(interval + 0.3)
    return movements


def check_pattern(pointer, player, name, interval, segments):
    listen_for_rests(pointer, player, interval)
    movements = play(pointer, player, interval, segments)
    reports = player.motion_reports()
    assert flags(reports) == ["moving", "resting"] * len(movements), \
        f"{name} at {interval} s: {flags(reports)}"
    for number, (started, first, (earliest, latest), last) in enumerate(movements):
        moving, rest = reports[2 * number:2 * number + 2]
        what = f"{name}, movement {number + 1}"
        assert moving.position == first, f"{what} started at {first}, not {moving.position}"
        assert moving.age <= SLACK / 4, f"{what}: its start's report is {moving.age:.3f} s old"
        assert abs(moving.reached - started) <= SLACK, \
            f"{what}: its start's report came {moving.reached - started:+.3f} s after it began"
        assert rest.position == last, f"{what} rests at {last}, not {rest.position}"
        assert interval <= rest.age <= interval + SLACK, \
            f"{what}: its rest is {rest.age:.3f} s old at {interval} s"
        assert earliest - SLACK <= rest.reached <= latest + SLACK, \
            f"{what}: its rest says it stopped {rest.reached - latest:+.3f} s after its last move"


def check_rest_due_at_once(pointer, player):
    """Every motion, then rests: a pointer that has not moved for the new interval, since
    listening started or since its last move, is reported resting at once, and only once."""
    for moves in (False, True):
        start = listen_to_every_motion(pointer, player, FINE)
        stopped = start.received
        if moves:
            pointer.move_by(-20, 10)
            stopped = time.monotonic()
            player.wait_for(lambda: len(player.motion_reports()) == 2, what="a move's report")
        position = here(player)
        player.pump(0.2)
        player.signals.clear()
        player.set_listening(True, FOLLOWING, every_motion=False)
        player.pump()
        reports = player.motion_reports()
        assert flags(reports) == ["resting"], f"rests asked for after 0.2 s still: {reports}"
        rest = reports[0]
        assert rest.position == position, f"the pointer rests at {position}: {rest}"
        assert rest.age >= 0.2 and abs(rest.reached - stopped) <= SLACK, \
            f"the rest reported at once says it stopped {rest.reached - stopped:+.3f} s late"
        player.pump(0.3)
        assert len(player.motion_reports()) == 1, f"a rest reported again: {reports}"


def check_rest_when_it_comes(pointer, player):
    """Every motion, then rests while the pointer moves: no report until its rest, which comes
    as its rests do."""
    listen_to_every_motion(pointer, player, FINE)
    player.signals.clear()
    switched = []

    def switch():
        player.set_listening(True, FOLLOWING, every_motion=False)
        switched.append(time.monotonic())
    earliest, latest = sweep(pointer, player, HZ, 0.6, 1, 200, midway=switch)
    player.pump(0.3)
    reports = player.motion_reports()
    assert len(reports) >= 10 and reports[-1].resting, \
        f"every motion, then rests: {len(reports)} reports, the last {reports[-1:]}"
    late = [report for report in reports[:-1]
            if report.resting or report.reached > switched[0] + SLACK]
    assert not late, f"reported after rests were asked for, before the rest: {late}"
    rest = reports[-1]
    assert rest.position == after_sweep(ORIGIN, 0.6, 200), f"the rest after the sweep: {rest}"
    assert FOLLOWING <= rest.age <= FOLLOWING + SLACK, f"the rest's age: {rest.age:.3f} s"
    assert earliest - SLACK <= rest.reached <= latest + SLACK, \
        f"the rest says the pointer stopped {rest.reached - latest:+.3f} s after it did"


def judged(attempt, pointer, player, tries=3):
    """Runs `attempt` until it could judge (returned true): it cannot where the machine held
    the test up beyond the moment it relies on."""
    for _ in range(tries):
        if attempt(pointer, player):
            return
    raise AssertionError(f"{attempt.__name__}: the machine held the test up {tries} times")


def motion_left_unreported(pointer, player):
    """Rests, then every motion while the pointer moves (its rest not due yet): its last
    position goes out at once, the report before it being older than the interval."""
    listen_for_rests(pointer, player, LONGEST)
    earliest, latest = sweep(pointer, player, HZ, 0.3, 1, 100)
    player.set_listening(True, FINE, every_motion=True)
    switched = time.monotonic()
    if switched >= earliest + LONGEST:
        return False
    player.pump(0.3)
    reports = player.motion_reports()
    assert flags(reports) == ["moving", "moving"], f"rests, then every motion: {reports}"
    waiting = reports[1]
    assert waiting.position == after_sweep(ORIGIN, 0.3, 100), f"the report waiting: {waiting}"
    assert waiting.received - switched <= SLACK, \
        f"the report waiting came {waiting.received - switched:.3f} s after the switch"
    assert earliest - SLACK <= waiting.reached <= latest + SLACK, \
        f"the report waiting says the pointer got there {waiting.reached - latest:+.3f} s late"
    return True


def rest_obeys_new_interval(pointer, player):
    """Rests at the longest interval, then at the shortest, just after a move: the rest comes
    by the new interval, counted from the move."""
    listen_for_rests(pointer, player, LONGEST)
    pointer.move_by(5, 0)
    moved = time.monotonic()
    player.set_listening(True, FINE, every_motion=False)
    if time.monotonic() >= moved + LONGEST:
        return False
    player.pump(0.3)
    reports = player.motion_reports()
    assert flags(reports) == ["moving", "resting"], f"a move, then a shorter interval: {reports}"
    assert FINE <= reports[1].age <= FINE + SLACK, \
        f"at {FINE} s after {LONGEST} s the rest came {reports[1].age:.3f} s after the move"
    return True


def check_every_motion_at_rest(pointer, player):
    """Rests, then every motion with the pointer resting: nothing, until it moves; rests again
    before that: its rest anew, at once, as every motion told of none."""
    listen_for_rests(pointer, player, FOLLOWING)
    player.set_listening(True, FINE, every_motion=True)
    player.pump(0.3)
    assert player.motion_reports() == [], f"every motion at rest: {player.motion_reports()}"
    player.set_listening(True, FOLLOWING, every_motion=False)
    player.pump()
    reports = player.motion_reports()
    assert flags(reports) == ["resting"] and reports[0].position == ORIGIN, \
        f"rests again, still resting: {reports}"
    assert reports[0].age >= 0.3 + FOLLOWING, f"the rest anew is {reports[0].age:.3f} s old"
    player.set_listening(True, FINE, every_motion=True)
    player.signals.clear()
    pointer.move_by(3, 4)
    player.wait_for(player.motion_reports, what="a move's report")
    player.pump(0.3)
    assert flags(player.motion_reports()) == ["moving"], player.motion_reports()


def main():
    with kwin_with_bridge(pointer=ORIGIN) as (session, pointer, player):
        player.hello()
        for name, interval, segments in PATTERNS:
            check_pattern(pointer, player, name, interval, segments)
        check_rest_due_at_once(pointer, player)
        check_rest_when_it_comes(pointer, player)
        judged(motion_left_unreported, pointer, player)
        judged(rest_obeys_new_interval, pointer, player)
        check_every_motion_at_rest(pointer, player)
        session.check_running()
    print("rests test passed")


if __name__ == "__main__":
    run_test(main)
