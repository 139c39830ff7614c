"""Spotlark's KWin effect refuses bad input on the bus with the bridge's documented errors,
changes nothing when it does, takes calls only from the owner of Spotlark's bus name, and never
takes KWin down."""

import math
import os
import sys

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bridge_player import BRIDGE_VERSION, ERROR, BridgePlayer, solid_picture  # noqa: E402
from frames import capture  # noqa: E402
from kwin_bridge import kwin_with_bridge, sweep  # noqa: E402
from kwin_session import run_test  # noqa: E402

INVALID = ERROR + "InvalidArgument"
NAN, INF = math.nan, math.inf
PICTURES = "udda(iiiay)"
OVERLAY = "bubddddd"


def frames(*pictures):
    return dbus.Array(pictures, signature="(iiiay)")


def raw(width, height, stride, size):
    return (dbus.Int32(width), dbus.Int32(height), dbus.Int32(stride), dbus.ByteArray(bytes(size)))


def pictures(serial=9, scale=1.0, period=0.0, images=None):
    return ("SetPictures", (dbus.UInt32(serial), scale, period,
                            frames(*(images or [solid_picture(4, 4, 0xff00ff00)]))), PICTURES)


def overlay(visible=True, serial=1, x=0.0, y=0.0, width=20.0, height=20.0, opacity=1.0):
    return ("SetOverlay", (visible, dbus.UInt32(serial), True, x, y, width, height, opacity),
            OVERLAY)


# Each call and the error it must get.
BAD_CALLS = [
    (("Hello", (dbus.UInt32(1),), "u"), ERROR + "UnsupportedVersion"),
    (("Hello", (dbus.UInt32(2),), "u"), ERROR + "UnsupportedVersion"),
    (("Hello", (dbus.UInt32(4),), "u"), ERROR + "UnsupportedVersion"),
    (("Hello", (dbus.UInt32(0),), "u"), ERROR + "UnsupportedVersion"),
    (("Hello", ("1",), "s"), INVALID),
    (pictures(scale=-1.0), INVALID),
    (pictures(scale=0.0), INVALID),
    (pictures(scale=NAN), INVALID),
    (pictures(scale=INF), INVALID),
    (pictures(scale=9.0), INVALID),
    (pictures(period=NAN), INVALID),
    (pictures(period=-0.5), INVALID),
    (pictures(period=0.001), INVALID),
    (pictures(period=11.0), INVALID),
    (pictures(images=[solid_picture(4, 4, 0), solid_picture(4, 4, 0)]), INVALID),  # still, 2
    (pictures(period=0.1, images=[solid_picture(4, 4, 0), solid_picture(5, 4, 0)]), INVALID),
    (pictures(period=0.1, images=[solid_picture(2, 2, 0)] * 33), INVALID),
    (("SetPictures", (dbus.UInt32(9), 1.0, 0.0, frames()), PICTURES), INVALID),
    (pictures(images=[raw(0, 4, 0, 0)]), INVALID),
    (pictures(images=[raw(-4, 4, 16, 64)]), INVALID),
    (pictures(images=[raw(1025, 1, 4100, 4100)]), INVALID),
    (pictures(images=[raw(100000, 100000, 400000, 16)]), INVALID),
    (pictures(images=[raw(4, 4, 12, 48)]), INVALID),  # stride below 4 x width
    (pictures(images=[raw(4, 4, 16 + 68, (16 + 68) * 4)]), INVALID),  # stride too wide
    (pictures(images=[raw(4, 4, 16, 63)]), INVALID),  # one byte short
    (pictures(images=[raw(4, 4, 16, 65)]), INVALID),  # one byte over
    (overlay(serial=2), INVALID),  # pictures never sent
    (overlay(x=NAN), INVALID),
    (overlay(y=-INF), INVALID),
    (overlay(x=100001.0), INVALID),
    (overlay(width=-1.0), INVALID),
    (overlay(height=2049.0), INVALID),
    (overlay(width=NAN), INVALID),
    (overlay(opacity=1.5), INVALID),
    (overlay(opacity=-0.1), INVALID),
    (overlay(opacity=NAN), INVALID),
    (("SetOverlay", (True, dbus.UInt32(1)), "bu"), INVALID),
    (("SetShortcut", ("<Hyper>x",), "s"), INVALID),
    (("SetShortcut", ("<Control>",), "s"), INVALID),
    (("SetShortcut", ("<Control>NoSuchKey",), "s"), INVALID),
    (("SetCursorHidden", ("yes",), "s"), INVALID),
    (("SetListening", (True,), "b"), INVALID),  # the first version's call
    (("SetListening", (True, 0.03), "bd"), INVALID),  # the second version's
    (("SetListening", (True, 0.03, True, True), "bdbb"), INVALID),
]

# Motion report intervals out of 0.008 to 0.075 s, the shortest last: applied by mistake, it
# would show as a flood of reports.
BAD_INTERVALS = [NAN, INF, -INF, -0.008, 0.0, 0.0079, 0.0751, 0.08, 1.0, 0.001]
# How far the bus and a loaded machine may delay a rest beyond its interval.
SLACK = 0.04


def green_box(session):
    found = capture(session).box_of(lambda c: c == (0, 255, 0), (200, 100, 400, 300))
    return found[0] if found else None


def refuse_intervals(player):
    for interval in BAD_INTERVALS:
        for listening in (True, False):
            for every_motion in (True, False):
                arguments = (listening, interval, every_motion)
                got = player.refusal("SetListening", *arguments, signature="bdb")
                assert got == INVALID, f"SetListening{arguments}: {got}, not {INVALID}"
    # A call of the second version, which a plugin might take for a stop or every motion.
    got = player.refusal("SetListening", False, 0.008, signature="bd")
    assert got == INVALID, f"SetListening(False, 0.008) of the second version: {got}"


def sweep_after_refusals(pointer, player, every_motion):
    """Listens at the longest interval, refuses bad calls and sweeps the pointer; returns the
    sweep's reports."""
    player.set_listening(True, 0.075, every_motion=every_motion)
    player.wait_for(player.motion_reports, what="a report as listening starts or changes")
    refuse_intervals(player)
    player.signals.clear()
    sweep(pointer, player, 1000, 0.6, 3)
    player.pump(0.3)
    return player.motion_reports()


def check_interval_refusals(session, pointer, player):
    # Not listening: a refusal starts nothing.
    player.signals.clear()
    refuse_intervals(player)
    pointer.move_by(7, 3)
    player.pump(0.3)
    assert player.motion_reports() == [], "a refused SetListening started listening"

    # Listening at the longest interval, to every motion or to rests: a refusal neither stops
    # it, nor changes the interval, nor the way it reports.
    reports = sweep_after_refusals(pointer, player, every_motion=True)
    assert len(reports) >= 3, f"{len(reports)} reports in a sweep after refused intervals"
    span = reports[-1].received - reports[0].received
    assert len(reports) <= span / 0.075 + 3, \
        f"{len(reports)} reports in {span:.3f} s after refused intervals: more than one per 0.075 s"
    assert not any(report.resting for report in reports), \
        f"a rest reported after refused calls: {reports}"
    reports = sweep_after_refusals(pointer, player, every_motion=False)
    assert [report.resting for report in reports] == [False, True], \
        f"not the start and end of a sweep after refused calls: {reports}"
    assert 0.075 <= reports[1].age <= 0.075 + SLACK, f"the rest after refused calls: {reports}"

    # The bounds themselves are accepted.
    for listening, interval in [(True, 0.008), (True, 0.075), (False, 0.008), (False, 0.075)]:
        got = player.refusal("SetListening", listening, interval, True, signature="bdb")
        assert got is None, f"SetListening({listening}, {interval}) was refused: {got}"
    session.check_running()


def main():
    with kwin_with_bridge(pointer=(300, 200)) as (session, pointer, player):
        player.hello()
        player.start_keep_alive()
        player.set_pictures(1, 1.0, 0, [solid_picture(20, 20, 0xff00ff00)])
        player.set_overlay(True, 1, True, 0, 0, 20, 20)
        player.set_cursor_hidden(True)
        assert green_box(session) == (300, 200, 320, 220)

        for (method, arguments, signature), expected in BAD_CALLS:
            got = player.refusal(method, *arguments, signature=signature)
            assert got == expected, f"{method}{arguments!r:.120}: {got}, not {expected}"
            session.check_running()
        # Nothing changed: the same picture, the cursor still hidden.
        assert green_box(session) == (300, 200, 320, 220), "a refused call changed the overlay"
        assert session.cursor_hidden(), "a refused call showed the cursor"

        # A caller that does not own Spotlark's bus name is refused and changes nothing.
        stranger = BridgePlayer(session.env["DBUS_SESSION_BUS_ADDRESS"], own_name=False)
        for method, arguments, signature in [("Hello", (dbus.UInt32(BRIDGE_VERSION),), "u"),
                                             ("SetCursorHidden", (False,), "b"),
                                             overlay(visible=False), ("GetPointer", (), ""),
                                             ("KeepAlive", (), "")]:
            got = stranger.refusal(method, *arguments, signature=signature)
            assert got == ERROR + "AccessDenied", f"a stranger's {method}: {got}"
        stranger.close()
        assert session.cursor_hidden() and green_box(session) == (300, 200, 320, 220)

        # Limits themselves are accepted.
        for method, arguments, signature in [
                pictures(serial=5, scale=0.5, period=1 / 240,
                         images=[solid_picture(1024, 1, 0, stride=4096 + 64)] * 2),
                pictures(serial=6, scale=8.0, period=10.0,
                         images=[solid_picture(1, 1024, 0)] * 32),
                overlay(serial=6, x=-100000.0, y=100000.0, width=2048.0, height=0.0,
                        opacity=0.0)]:
            got = player.refusal(method, *arguments, signature=signature)
            assert got is None, f"{method} at its limits was refused: {got}"
        session.check_running()
        check_interval_refusals(session, pointer, player)
    print("refusals test passed")


if __name__ == "__main__":
    run_test(main)
