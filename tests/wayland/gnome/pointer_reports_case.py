"""The pointer reports of Spotlark's GNOME Shell extension, for bridge_test.py: every motion at
the interval asked for, each with its age; only where the cursor starts and stops moving,
through movements and pauses; the switches between the two ways; and the refusals of bad
calls, in the Shell's own pointer motion from RemoteDesktop."""

import math
import time


ERROR = "example.spotlark.CompositorBridge3.Error."
# GDBus's own answer to a call whose arguments are not the method's: the Shell never sees it.
WRONG_SIGNATURE = "org.freedesktop.DBus.Error.InvalidArgs"
# How late a loaded machine may be: from a motion sent through RemoteDesktop to the Shell seeing
# it, and from a report sent to its arrival here.
LATENESS = 0.04
# How late a busy Shell may run the timer of a rest; seen 45 ms late just after it started.
TIMER_LATENESS = 0.1
# The intervals Spotlark asks for, and the longest it may.
FINE_INTERVAL = 0.008
RESTS_INTERVAL = 0.03
LONGEST_INTERVAL = 0.075
REPORT_INTERVALS = [FINE_INTERVAL, 0.05, LONGEST_INTERVAL]
STEADY_MOTION = 0.6
BAD_INTERVALS = [math.nan, math.inf, -math.inf, -0.01, 0.0, 0.001, 0.0079, 0.0751, 0.08, 1.0]
# Goes at a check whose own motion a busy machine held up long enough to look like a rest.
TRIES = 5


def reports(spotlark):
    return spotlark.received("PointerMoved")


def report_after(spotlark, count, what):
    """The first report after the first `count`, looked for every millisecond: how soon a
    motion follows a report is what the timing checks rely on."""
    deadline = time.monotonic() + 10
    while len(reports(spotlark)) <= count:
        assert time.monotonic() < deadline, f"timed out waiting for {what}"
        time.sleep(0.001)
    return reports(spotlark)[count]


def reports_since(spotlark, count, expected, quiet=0.2):
    """The reports after the first `count`, once `expected` of them came, or five seconds went
    by, and then no more for `quiet` seconds: a report missing shows in the ones that came."""
    deadline = time.monotonic() + 5
    while len(reports(spotlark)) < count + expected and time.monotonic() < deadline:
        spotlark.pump(0.01)
    spotlark.pump(quiet)
    return reports(spotlark)[count:]


def move_for(remote, seconds):
    """Moves the pointer one unit to the right about every millisecond for `seconds`; returns
    when each motion's call came back, which is when the Shell had it, as far as the test can
    tell."""
    times = []
    deadline = time.monotonic() + seconds
    while not times or time.monotonic() < deadline:
        remote.move_by(1, 0)
        times.append(time.monotonic())
        time.sleep(0.001)
    return times


def longest_gap(times):
    return max((later - earlier for earlier, later in zip(times, times[1:])), default=0.0)


def tried(what, attempt):
    """The result of `attempt`, run again while it returns None: a run whose own motion a busy
    machine held up for half an interval or more, so that the plugin saw a rest the test did
    not make, and whose reports were not what an undisturbed run gives."""
    for _ in range(TRIES):
        result = attempt()
        if result is not None:
            return result
        print(f"{what}: the test's own motion was held up; again", flush=True)
    raise AssertionError(f"{what}: the test's motion was held up in all {TRIES} tries")


def flags(got):
    return [args[3] for _, args in got]


def check_rest_report(report, position, interval, last_motion, what):
    """A rest report: where the cursor rests, aged at least the interval, and aged from the last
    motion rather than from the send."""
    arrived, (x, y, age, resting) = report
    assert resting and (x, y) == position, f"{what}: {report[1]} for a rest at {position}"
    assert age >= interval, f"{what}: the rest aged {age:.4f} s, below the interval {interval}"
    assert abs(arrived - age - last_motion) <= LATENESS, \
        f"{what}: the rest's last motion {arrived - age - last_motion:+.3f} s off the real one"


def move_steadily(spotlark, remote, seconds):
    """Moves the pointer one unit to the right about every millisecond for `seconds`, and once
    more just after the next report arrives, so that the report of that last motion waits nearly
    a whole interval. Returns how many motions were sent and when the last one was."""
    moves = 0
    deadline = time.monotonic() + seconds
    seen = len(reports(spotlark))
    while time.monotonic() < deadline or len(reports(spotlark)) == seen:
        if time.monotonic() < deadline:
            seen = len(reports(spotlark))
        remote.move_by(1, 0)
        moves += 1
        time.sleep(0.001)
    remote.move_by(1, 0)
    return moves + 1, time.monotonic()


def check_reports_at(shell, spotlark, remote, interval):
    remote.move_to(200, 300)
    spotlark.signals.clear()
    spotlark.set_listening(True, interval)
    assert report_after(spotlark, 0, "the first report")[1] == (200.0, 300.0, 0.0, False), \
        "listening did not start with the position now, aged 0, moving"
    start = time.monotonic()
    moves, last_sent = move_steadily(spotlark, remote, STEADY_MOTION)
    end = (200.0 + moves, 300.0)
    assert shell.pointer() == end
    spotlark.wait_signal("PointerMoved", lambda args: args[:2] == end)
    spotlark.pump(interval + 0.3)
    moved = reports(spotlark)[1:]
    arrived, (x, y, age, _) = moved[-1]
    assert (x, y) == end, f"at {interval}: {moved[-1]} after the last position {end}"
    assert not any(flags(moved)), f"at {interval}: a report of every motion told of a rest"

    # Each report an interval or more after the one before, the first after the motion began.
    span = arrived - start
    assert 3 <= len(moved) <= span / interval + 2, \
        f"at {interval}: {len(moved)} reports of {moves} motions in {span:.3f} s"
    for when, (_, _, each, _) in moved:
        assert 0 <= each and start - LATENESS <= when - each, \
            f"at {interval}: aged {each} on arrival at {when - start:.3f} s"
    # The age counts from the last motion, not from when the report went out.
    assert 0 <= age <= interval + LATENESS, f"at {interval}: the last report aged {age}"
    assert abs(arrived - age - last_sent) <= LATENESS, \
        f"at {interval}: the last motion {arrived - age - last_sent:+.3f} s off when it was sent"
    print(f"at {interval}: {len(moved)} reports of {moves} motions in {span:.3f} s, "
          f"the last aged {age:.4f} s", flush=True)
    spotlark.set_listening(False, interval)


def interval_change_after_motion(spotlark, remote, longer, shorter):
    """Listening at the `longer` interval, moves the pointer once a report has gone out, again
    as soon as that first motion's report arrives, and switches to the `shorter` interval 15 ms
    later. Returns the age of the second motion's report and the seconds from the second motion
    to the switch's answer, which the age cannot exceed if the report went out by the shorter
    interval."""
    spotlark.set_listening(True, longer)
    spotlark.pump(longer + 0.05)
    count = len(reports(spotlark))
    remote.move_by(1, 0)
    _, (x, y, _, _) = report_after(spotlark, count, "the first motion's report")
    began = time.monotonic()
    remote.move_by(1, 0)
    time.sleep(0.015)
    spotlark.set_listening(True, shorter)
    switched = time.monotonic() - began
    age = spotlark.wait_signal("PointerMoved", lambda args: args[:2] == (x + 1, y))[2]
    return age, switched


def check_pointer_reports(shell, spotlark, remote):
    for interval in REPORT_INTERVALS:
        check_reports_at(shell, spotlark, remote, interval)

    # A call that only changes the interval, or repeats it, sends nothing.
    spotlark.set_listening(True, FINE_INTERVAL)
    spotlark.pump(0.2)
    spotlark.signals.clear()
    for interval in (0.05, 0.075, 0.075, 0.008, 0.05):
        spotlark.set_listening(True, interval)
    spotlark.pump(0.3)
    assert not spotlark.signals, f"reports of a still pointer: {spotlark.signals}"

    # A report waiting goes out by the new interval, counted from the last report: long past
    # 0.008 s when 0.075 drops to it, so at once. A machine too slow to switch within 40 ms
    # of the motion cannot tell that from the old interval, and is given another go.
    for _ in range(TRIES):
        age, switched = interval_change_after_motion(spotlark, remote, 0.075, 0.008)
        if switched <= LATENESS:
            assert age <= switched + 0.01, \
                f"aged {age:.3f} s, though the interval dropped {switched:.3f} s after the motion"
            break
    else:
        raise AssertionError("no switch of the interval within 40 ms of a motion in 5 tries")

    spotlark.set_listening(False, FINE_INTERVAL)
    spotlark.pump(0.3)
    spotlark.signals.clear()
    remote.move_to(300, 250)
    spotlark.pump(0.5)
    assert not spotlark.signals, f"reports while not listening: {spotlark.signals}"


def start_listening_for_rests(shell, spotlark, interval):
    """Starts listening for rests with the cursor still: the report that starts listening, then
    the rest one interval later, counted from that start, and then nothing."""
    position = shell.pointer()
    spotlark.signals.clear()
    spotlark.set_listening(True, interval, every_motion=False)
    started, first = report_after(spotlark, 0, "the report that starts listening")
    assert first == (*position, 0.0, False), f"listening for rests began with {first}"
    got = reports_since(spotlark, 1, 1)
    assert len(got) == 1, f"at {interval}, a still cursor gave {got} after the start"
    check_rest_report(got[0], position, interval, started, f"the start at {interval}")
    age = got[0][1][2]
    assert age <= interval + TIMER_LATENESS, \
        f"at {interval}, the rest after the start aged {age:.3f} s"


# Movements through RemoteDesktop, one unit to the right about every millisecond, watched for
# rests: (what, interval, the seconds of each burst of motion, the seconds still between two
# bursts, and the reports expected as (resting, burst)). After a rest the first motion of a
# burst is reported, and the rest after a burst; nothing in between.
MOVEMENTS = [
    ("a steady move", RESTS_INTERVAL, [1.0], 0.0, [(False, 0), (True, 0)]),
    ("a pause shorter than the interval", LONGEST_INTERVAL, [0.4, 0.4], 0.015,
     [(False, 0), (True, 1)]),
    ("a pause well longer than the interval", RESTS_INTERVAL, [0.4, 0.4], 0.3,
     [(False, 0), (True, 0), (False, 1), (True, 1)]),
]


def watched_movement(shell, spotlark, remote, what, interval, bursts, pause, expected):
    """The reports of one run of the movement, the x before each burst and its motion times;
    None if the run was held up and its reports are not the ones expected."""
    remote.move_to(200, 400)
    start_listening_for_rests(shell, spotlark, interval)
    count = len(reports(spotlark))
    x, y = shell.pointer()
    bursts_run = []
    for number, seconds in enumerate(bursts):
        if number:
            time.sleep(pause)
        times = move_for(remote, seconds)
        bursts_run.append((x, times))
        x += len(times)
    assert shell.pointer() == (x, y)
    got = reports_since(spotlark, count, len(expected), quiet=interval + 0.2)
    spotlark.set_listening(False, interval)
    # A pause shorter than the interval is part of the motion it interrupts.
    moving = [[t for _, times in bursts_run for t in times]] if pause < interval else \
        [times for _, times in bursts_run]
    held_up = max(longest_gap(times) for times in moving) >= interval / 2
    if held_up and flags(got) != [resting for resting, _ in expected]:
        return None
    return got, y, bursts_run


def check_rests_through(shell, spotlark, remote, what, interval, bursts, pause, expected):
    got, y, bursts_run = tried(what, lambda: watched_movement(
        shell, spotlark, remote, what, interval, bursts, pause, expected))
    assert flags(got) == [resting for resting, _ in expected], \
        f"{what} at {interval}: reports {[args for _, args in got]}"
    for report, (resting, burst) in zip(got, expected):
        before, times = bursts_run[burst]
        if resting:
            check_rest_report(report, (before + len(times), y), interval, times[-1],
                              f"{what}, burst {burst}")
            continue
        arrived, (x, report_y, age, _) = report
        assert before < x <= before + len(times) and report_y == y, \
            f"{what}: burst {burst} from {before} started with {report[1]}"
        # At once, whenever the report before it went out.
        assert 0 <= age <= 0.005, f"{what}: burst {burst}'s first motion aged {age}"
        assert abs(arrived - times[0]) <= LATENESS, \
            f"{what}: burst {burst}'s start arrived {arrived - times[0]:+.3f} s from its motion"
    ages = [f"{args[2]:.4f}" for _, args in got if args[3]]
    print(f"{what} at {interval}: {len(got)} reports, rests aged {', '.join(ages)} s", flush=True)


def check_rest_reports(shell, spotlark, remote):
    for row in MOVEMENTS:
        check_rests_through(shell, spotlark, remote, *row)


def check_rests_on_while_still(shell, spotlark, remote):
    """Every motion, then rests while the cursor has been still for longer than the interval:
    the rest goes out at once, before the call's answer, aged from the start of listening."""
    remote.move_to(420, 300)
    spotlark.signals.clear()
    spotlark.set_listening(True, FINE_INTERVAL)
    started = report_after(spotlark, 0, "the report that starts listening")[0]
    spotlark.pump(0.2)
    spotlark.set_listening(True, RESTS_INTERVAL, every_motion=False)
    got = reports(spotlark)[1:]
    assert len(got) == 1, f"switched to rests while still: {got}"
    check_rest_report(got[0], (420, 300), RESTS_INTERVAL, started, "switched while still")
    spotlark.pump(0.3)
    assert len(reports(spotlark)) == 2, f"after the rest: {reports(spotlark)[2:]}"
    spotlark.set_listening(False, RESTS_INTERVAL)


def switched_to_rests_while_moving(shell, spotlark, remote):
    """Every motion, then rests while the cursor moves on: nothing until the rest, then the
    rest."""
    remote.move_to(420, 320)
    spotlark.set_listening(True, FINE_INTERVAL)
    before = move_for(remote, 0.2)
    spotlark.set_listening(True, LONGEST_INTERVAL, every_motion=False)
    switched = time.monotonic()
    count = len(reports(spotlark))
    after = move_for(remote, 0.3)
    got = reports_since(spotlark, count, 1)
    spotlark.set_listening(False, LONGEST_INTERVAL)
    held_up = max(switched - before[-1], longest_gap([switched, *after])) >= \
        LONGEST_INTERVAL / 2
    if held_up and flags(got) != [True]:
        return None
    assert flags(got) == [True], f"switched to rests while moving: {got}"
    end = (420 + len(before) + len(after), 320)
    check_rest_report(got[0], end, LONGEST_INTERVAL, after[-1], "switched while moving")
    return got


def switched_to_every_motion_while_moving(shell, spotlark, remote):
    """Rests, then every motion while the cursor moves, its rest not yet due: the motion since
    the report at the start goes out soon, as a report waiting since long enough."""
    remote.move_to(420, 340)
    start_listening_for_rests(shell, spotlark, LONGEST_INTERVAL)
    count = len(reports(spotlark))
    times = move_for(remote, 0.2)
    spotlark.set_listening(True, FINE_INTERVAL)
    switched = time.monotonic()
    got = reports_since(spotlark, count, 2, quiet=0.3)
    spotlark.set_listening(False, FINE_INTERVAL)
    held_up = max(switched - times[-1], longest_gap(times)) >= LONGEST_INTERVAL / 2
    if held_up and flags(got) != [False, False]:
        return None
    assert flags(got) == [False, False], f"switched to every motion while moving: {got}"
    arrived, (x, y, age, _) = got[1]
    assert (x, y) == (420 + len(times), 340), f"the report waiting told of {(x, y)}"
    assert arrived - switched <= LATENESS, \
        f"the report waiting came {arrived - switched:.3f} s after the switch"
    assert abs(arrived - age - times[-1]) <= LATENESS, \
        f"the report waiting: its motion {arrived - age - times[-1]:+.3f} s off the last one"
    return got


def check_every_motion_on_while_resting(shell, spotlark, remote):
    """Rests, the rest reported; then other intervals and every motion: nothing, until the
    cursor moves again."""
    remote.move_to(420, 360)
    start_listening_for_rests(shell, spotlark, RESTS_INTERVAL)
    count = len(reports(spotlark))
    remote.move_by(1, 0)
    moved = time.monotonic()
    got = reports_since(spotlark, count, 2)
    assert flags(got) == [False, True], f"one motion gave {got}"
    check_rest_report(got[1], (421, 360), RESTS_INTERVAL, moved, "one motion")
    for interval in (0.05, LONGEST_INTERVAL, FINE_INTERVAL, RESTS_INTERVAL):
        spotlark.set_listening(True, interval, every_motion=False)
    spotlark.set_listening(True, FINE_INTERVAL)
    spotlark.pump(0.3)
    assert len(reports(spotlark)) == count + 2, \
        f"resting, the switches sent {reports(spotlark)[count + 2:]}"
    remote.move_by(1, 0)
    assert spotlark.wait_signal("PointerMoved", lambda args: args[:2] == (422, 360))[3] is False
    spotlark.set_listening(False, FINE_INTERVAL)


def rest_by_a_shorter_interval(shell, spotlark, remote):
    """Rests at the longest interval, then the shortest 20 ms after the last motion: the rest,
    due by the new interval already, goes out at once, before the call's answer and long before
    the old interval would have let it."""
    remote.move_to(420, 380)
    start_listening_for_rests(shell, spotlark, LONGEST_INTERVAL)
    count = len(reports(spotlark))
    times = move_for(remote, 0.1)
    time.sleep(0.02)
    spotlark.set_listening(True, FINE_INTERVAL, every_motion=False)
    switched = time.monotonic()
    got = reports(spotlark)[count:]
    spotlark.pump(0.2)
    spotlark.set_listening(False, FINE_INTERVAL)
    held_up = max(switched - times[-1], longest_gap(times)) >= LONGEST_INTERVAL / 2
    if held_up and flags(got) != [False, True]:
        return None
    assert flags(got) == [False, True], f"the interval shortened while moving: {got}"
    assert len(reports(spotlark)) == count + 2, f"after the rest: {reports(spotlark)[count:]}"
    check_rest_report(got[1], (420 + len(times), 380), FINE_INTERVAL, times[-1],
                      "the interval shortened")
    return got


def check_mode_switches(shell, spotlark, remote):
    check_rests_on_while_still(shell, spotlark, remote)
    for attempt in (switched_to_rests_while_moving, switched_to_every_motion_while_moving,
                    rest_by_a_shorter_interval):
        tried(attempt.__name__, lambda: attempt(shell, spotlark, remote))
    check_every_motion_on_while_resting(shell, spotlark, remote)


def check_listening_refusals(shell, spotlark, remote):
    """A bad interval is refused whether listening is asked on or off, in either way, and
    changes nothing; so is version 2's call without the way."""
    remote.move_to(320, 260)
    spotlark.signals.clear()
    for listening in (True, False):
        for every_motion in (True, False):
            for interval in BAD_INTERVALS:
                assert spotlark.refusal("SetListening", "(bdb)",
                                        (listening, interval, every_motion)) == \
                    ERROR + "InvalidArgument", (listening, interval, every_motion)
        assert spotlark.refusal("SetListening", "(bd)", (listening, FINE_INTERVAL)) == \
            WRONG_SIGNATURE, f"version 2's SetListening({listening}, {FINE_INTERVAL})"
    remote.move_by(5, 5)
    spotlark.pump(0.3)
    assert not spotlark.signals, f"a refused call started the reports: {spotlark.signals}"

    for interval in (FINE_INTERVAL, LONGEST_INTERVAL):
        for every_motion in (True, False):
            spotlark.signals.clear()
            spotlark.set_listening(True, interval, every_motion)
            spotlark.wait_signal("PointerMoved", lambda args: args == (325.0, 265.0, 0.0, False))
            spotlark.set_listening(False, interval)
    spotlark.set_listening(True, FINE_INTERVAL)
    spotlark.pump(0.2)
    for every_motion in (True, False):
        for interval in BAD_INTERVALS:
            assert spotlark.refusal("SetListening", "(bdb)", (False, interval, every_motion)) == \
                ERROR + "InvalidArgument", (interval, every_motion)
    assert spotlark.refusal("SetListening", "(bd)", (False, FINE_INTERVAL)) == WRONG_SIGNATURE
    # Still listening, for every motion: one motion, one report, and no rest after it.
    spotlark.signals.clear()
    remote.move_by(5, 5)
    spotlark.wait_signal("PointerMoved", lambda args: args[:2] == (330.0, 270.0))
    spotlark.pump(0.2)
    assert flags(reports(spotlark)) == [False], f"after the refusals: {reports(spotlark)}"
    spotlark.set_listening(False, FINE_INTERVAL)
