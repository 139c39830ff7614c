"""Spotlark's KWin effect makes KWin repaint nothing while the overlay and the pointer rest or
the overlay is hidden, and repaints when a shown overlay follows the pointer. (Without a GPU
this KWin repaints whole frames, so the frames show when it repaints, not where.)"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bridge_player import solid_picture  # noqa: E402
from kwin_bridge import kwin_with_bridge  # noqa: E402
from kwin_session import run_test  # noqa: E402


def frames_during(session, player, action, settle=0.5, window=1.0):
    """The frames KWin paints while `action` runs and for `window` seconds after it."""
    player.pump(settle)  # the repaints asked for before
    session.probe().StartCounting()
    action()
    player.pump(window)
    return int(session.probe().CountedFrames())


def main():
    with kwin_with_bridge(pointer=(300, 200)) as (session, pointer, player):
        player.hello()
        player.start_keep_alive()
        # KWin repaints for its own cursor; Spotlark hides it while the overlay shows.
        player.set_cursor_hidden(True)
        player.set_pictures(1, 1.0, 0, [solid_picture(40, 30, 0xffff00ff)])
        hide = lambda: player.set_overlay(False, 1, True, -10, -5, 40, 30)
        show = lambda: player.set_overlay(True, 1, True, -10, -5, 40, 30)

        assert frames_during(session, player, hide) == 0, "a hidden overlay repainted"
        assert frames_during(session, player, lambda: pointer.move_by(20, 10)) == 0, \
            "a move repainted for a hidden overlay"
        assert frames_during(session, player, show) >= 1, "showing the overlay repainted nothing"
        assert frames_during(session, player, lambda: None) == 0, "a resting overlay repainted"
        assert frames_during(session, player, show) == 0, "the same state again repainted"
        assert frames_during(session, player, lambda: pointer.move_by(20, 10)) >= 1, \
            "a move did not repaint the following overlay"
        assert frames_during(session, player, hide) >= 1, "hiding the overlay left it on screen"
        assert frames_during(session, player, lambda: pointer.move_by(20, 10)) == 0, \
            "a move repainted after the overlay was hidden"
        session.check_running()
    print("repaint test passed")


if __name__ == "__main__":
    run_test(main)
