"""Spotlark's KWin effect reports pointer motion only while Spotlark listens, at once when
listening starts, at most once per 8 ms and always with the last position of a burst; and it
answers where the pointer is."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from kwin_bridge import kwin_with_bridge  # noqa: E402
from kwin_session import run_test  # noqa: E402

INTERVAL = 0.008


def positions(player):
    return [tuple(float(v) for v in arguments[:2])
            for _, arguments in player.received("PointerMoved")]


def main():
    with kwin_with_bridge(pointer=(300, 200)) as (session, pointer, player):
        player.hello()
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

        # A 1000 Hz device: reports at most one per 8 ms over the time they span, the last
        # position always among them.
        player.signals.clear()
        pointer.start_sweep(1000, 1.5, 3)
        while not pointer.sweep_finished():
            player.pump(0.005)
        player.pump(0.3)
        reports = player.received("PointerMoved")
        assert len(reports) >= 20, f"only {len(reports)} reports of 1500 moves"
        span = reports[-1][0] - reports[0][0]
        assert len(reports) <= span / INTERVAL + 3, \
            f"{len(reports)} reports in {span:.3f} s: more than one per 8 ms"
        # 1500 moves alternating +3 and -3 end where they started.
        assert tuple(float(v) for v in reports[-1][1][:2]) == (350, 320), reports[-1]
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
