"""Spotlark's KWin effect, asked for every motion, reports pointer motion only while Spotlark
listens, at once when listening starts, at most once per the interval Spotlark asks for and
always with the last position of a burst, each report telling how long ago the pointer got there
and none telling of a rest; a new interval sends nothing by itself and rules the next report. It
answers where the pointer is."""

import os
import sys
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bridge_player import BRIDGE_INTERFACE, BRIDGE_NAME, BRIDGE_PATH  # noqa: E402
from kwin_bridge import kwin_with_bridge, sweep  # noqa: E402
from kwin_session import run_test  # noqa: E402

# The intervals Spotlark asks for (while its engine looks at each motion, while the overlay
# follows the pointer) and the longest it may.
INTERVALS = [0.008, 0.05, 0.075]
# How far the bus, the test's own polling and a loaded machine may move the times it measures.
SLACK = 0.04


def reports(player):
    """The reports of every motion received; none may tell of a rest."""
    received = player.motion_reports()
    assert not any(report.resting for report in received), \
        f"a report of every motion tells of a rest: {received}"
    return received


def positions(player):
    return [report.position for report in reports(player)]


def check_introspection(player):
    bridge = player.bus.get_object(BRIDGE_NAME, BRIDGE_PATH, introspect=False)
    data = ElementTree.fromstring(bridge.Introspect(
        dbus_interface="org.freedesktop.DBus.Introspectable"))
    interface = data.find(f"interface[@name='{BRIDGE_INTERFACE}']")
    assert interface is not None, f"{BRIDGE_INTERFACE} is not introspected"

    def signature(kind, name):
        member = interface.find(f"{kind}[@name='{name}']")
        return "".join(arg.get("type") for arg in member.findall("arg")
                       if arg.get("direction", "in") == "in")
    assert signature("method", "SetListening") == "bdb", signature("method", "SetListening")
    assert signature("signal", "PointerMoved") == "dddb", signature("signal", "PointerMoved")
    version = bridge.Get(BRIDGE_INTERFACE, "Version",
                         dbus_interface="org.freedesktop.DBus.Properties")
    assert version == 3, f"Version is {version}"


def move_twice(pointer, player, first, second):
    """Moves the pointer to `first` and at once to `second`; returns the times between which
    the second move reached KWin."""
    player.pump(0.2)  # longer than any interval since the last report
    pointer.move_to(*first)
    sent = time.monotonic()
    pointer.move_to(*second)
    return sent, time.monotonic()


def check_interval(pointer, player, interval):
    """A 1000 Hz sweep and a move just after a report, at `interval`, from not listening."""
    player.set_listening(False)
    player.signals.clear()
    player.set_listening(True, interval, every_motion=True)
    first = player.wait_for(lambda: reports(player), what="the first report")[0]
    assert first.age == 0, f"the report that starts listening is {first.age} s old"
    start = first.position

    # 1500 moves alternating +3 and -3: they end where they started.
    player.signals.clear()
    earliest, latest = sweep(pointer, player, 1000, 1.5, 3)
    player.pump(interval + 0.3)
    received = reports(player)
    count = len(received)
    assert count >= 1.5 / interval / 3, f"only {count} reports of 1500 moves at {interval} s"
    span = received[-1].received - received[0].received
    assert count <= span / interval + 3, \
        f"{count} reports in {span:.3f} s: more than one per {interval} s"
    assert received[-1].position == start, \
        f"the sweep's last report is {received[-1]}, not {start}"
    for report in received:
        assert 0 <= report.age <= interval + SLACK, f"a report's age at {interval} s: {report}"
    assert earliest - SLACK <= received[-1].reached <= latest + SLACK, \
        (f"at {interval} s the last report says the pointer got there "
         f"{received[-1].reached - latest:+.3f} s after the sweep's last move")

    # A move at once after a reported one waits for the interval; the age makes up for it.
    player.signals.clear()
    sent, arrived = move_twice(pointer, player, (start[0] + 40, start[1]), start)
    player.wait_for(lambda: positions(player)[-1:] == [start], what="the second move's report")
    received = reports(player)
    assert positions(player) == [(start[0] + 40, start[1]), start], received
    assert received[1].received - received[0].received >= interval - SLACK / 2, \
        f"at {interval} s two reports {received[1].received - received[0].received:.3f} s apart"
    assert sent - SLACK <= received[1].reached <= arrived + SLACK, \
        (f"at {interval} s the waiting report says the pointer got there "
         f"{received[1].reached - arrived:+.3f} s after it did")


def check_interval_change(pointer, player):
    """While listening, a new interval alone sends nothing and rules the next report."""
    player.set_listening(False)
    player.set_listening(True, 0.008)
    player.pump(0.2)
    player.signals.clear()
    player.set_listening(True, 0.075)
    player.pump(0.3)
    assert reports(player) == [], f"a new interval sent {reports(player)}"

    here = tuple(float(v) for v in player.call("GetPointer"))
    aside = (here[0] + 20, here[1])
    move_twice(pointer, player, aside, here)
    player.wait_for(lambda: len(reports(player)) == 2, what="the reports of two moves")
    received = reports(player)
    assert received[1].received - received[0].received >= 0.075 - SLACK / 2, \
        (f"after the interval rose to 0.075 s two reports came "
         f"{received[1].received - received[0].received:.3f} s apart")

    # A report waiting under 0.075 s goes out as the interval drops to 0.008 s, 8 ms having
    # passed since the last report: it is there by the time the call is answered.
    player.signals.clear()
    move_twice(pointer, player, aside, here)
    player.pump(0.015)
    assert len(reports(player)) == 1, reports(player)
    player.set_listening(True, 0.008)
    player.pump()
    assert positions(player) == [aside, here], \
        f"the waiting report did not go out when the interval dropped: {reports(player)}"


def main():
    with kwin_with_bridge(pointer=(300, 200)) as (session, pointer, player):
        player.hello()
        check_introspection(player)
        assert tuple(player.call("GetPointer")) == (300, 200)

        # Not listening: motion sends nothing.
        pointer.move_to(310, 210)
        pointer.move_by(5, 5)
        player.pump(0.5)
        assert positions(player) == [], "motion reported while nobody listened"
        assert tuple(player.call("GetPointer")) == (315, 215)

        # Listening: the current position at once, then each move.
        player.set_listening(True)
        player.wait_for(lambda: positions(player) == [(315, 215)], what="the first report")
        pointer.move_to(400, 300)
        player.wait_for(lambda: positions(player)[-1:] == [(400, 300)], what="a jump's report")
        pointer.move_by(-50, 20)
        player.wait_for(lambda: positions(player)[-1:] == [(350, 320)], what="a move's report")

        for interval in INTERVALS:
            check_interval(pointer, player, interval)
        check_interval_change(pointer, player)
        assert tuple(player.call("GetPointer")) == (350, 320)

        # Stopped: nothing more.
        player.set_listening(False)
        player.signals.clear()
        pointer.move_by(10, 10)
        player.pump(0.5)
        assert positions(player) == [], "motion reported after listening stopped"
        session.check_running()
    print("motion test passed")


if __name__ == "__main__":
    run_test(main)
