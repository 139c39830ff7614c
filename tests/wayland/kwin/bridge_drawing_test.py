"""Spotlark's KWin effect draws the pictures it is handed where the bridge says, at KWin's own
cursor position in every frame, and hides the cursor while asked to."""

import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bridge_player import BRIDGE_VERSION, solid_picture  # noqa: E402
from frames import capture  # noqa: E402
from kwin_bridge import kwin_with_bridge  # noqa: E402
from kwin_session import run_test, wait_until  # noqa: E402

MAGENTA = 0xffff00ff
RED, BLUE = 0xffff0000, 0xff0000ff
HALF_GREEN = 0x80008000  # premultiplied: green at half opacity


def near(colour, expected, slack=3):
    return all(abs(a - b) <= slack for a, b in zip(colour, expected))


def box(session, colour, region):
    found = capture(session).box_of(lambda c: near(c, colour), region)
    return found[0] if found else None


def around(*boxes, margin=60):
    """The region holding `boxes` and `margin` pixels beside them: where a picture drawn in
    the wrong place or left behind would show, small enough to search quickly."""
    return (min(b[0] for b in boxes) - margin, min(b[1] for b in boxes) - margin,
            max(b[2] for b in boxes) + margin, max(b[3] for b in boxes) + margin)


def wait_for_box(session, colour, expected, what, previous=None):
    region = around(expected, *([previous] if previous else []))
    return wait_until(lambda: box(session, colour, region) == expected, what=what)


def main():
    with kwin_with_bridge(pointer=(300, 200)) as (session, pointer, player):
        version, compositor, _ = player.hello()
        assert version == BRIDGE_VERSION and compositor.startswith(f"KWin {session.major}."), compositor
        player.start_keep_alive()
        # Where KWin's frames include the cursor (KWin 6), it would cover part of the picture.
        player.set_cursor_hidden(True)
        player.set_pictures(1, 1.0, 0, [solid_picture(40, 30, MAGENTA)])

        # (followsPointer, x, y, width, height) and the box the picture must fill: its top-left
        # corner at the pointer plus the offset, or at the position; scaled into the size.
        cases = [
            ((True, -10, -5, 40, 30), (290, 195, 330, 225)),
            ((True, 0, 0, 80, 60), (300, 200, 380, 260)),
            ((True, -40, -30, 20, 15), (260, 170, 280, 185)),
            ((False, 100, 120, 40, 30), (100, 120, 140, 150)),
        ]
        previous = None
        for (follows, x, y, width, height), expected in cases:
            player.set_overlay(True, 1, follows, x, y, width, height)
            wait_for_box(session, (255, 0, 255), expected, f"the picture at {expected}",
                         previous)
            previous = expected

        # Following: the picture moves with the pointer, from any device, and leaves nothing.
        player.set_overlay(True, 1, True, -10, -5, 40, 30)
        pointer.move_by(200, 100)
        wait_for_box(session, (255, 0, 255), (490, 295, 530, 325), "the picture after a move",
                     (290, 195, 330, 225))
        pointer.move_to(1000, 600)
        wait_for_box(session, (255, 0, 255), (990, 595, 1030, 625), "the picture after a jump",
                     (490, 295, 530, 325))

        # Opacity scales the premultiplied colour.
        player.set_overlay(True, 1, True, -10, -5, 40, 30, 0.5)
        wait_for_box(session, (128, 0, 128), (990, 595, 1030, 625), "the picture at half opacity")

        # Frames cycle at their period: both show up over a few captures. Captures spaced at a
        # multiple of the cycle would keep finding the same frame, so they come at random.
        player.set_pictures(2, 1.0, 0.05, [solid_picture(40, 30, RED), solid_picture(40, 30, BLUE)])
        player.set_overlay(True, 2, True, -10, -5, 40, 30)
        seen = set()
        region = (980, 585, 1040, 635)

        def frames_seen():
            time.sleep(random.uniform(0, 0.1))
            seen.update(colour for colour in ((255, 0, 0), (0, 0, 255))
                        if box(session, colour, region))
            return len(seen) == 2

        wait_until(frames_seen, what="both frames of an animated picture")

        # A stride with padding and a translucent premultiplied colour.
        player.set_pictures(3, 2.0, 0, [solid_picture(16, 16, HALF_GREEN, stride=16 * 4 + 8)])
        player.set_overlay(True, 3, True, 0, 0, 8, 8)
        wait_for_box(session, (0, 128, 0), (1000, 600, 1008, 608), "a padded translucent picture")

        # Hidden: nothing is drawn.
        player.set_overlay(False, 3, True, 0, 0, 8, 8)
        wait_until(lambda: box(session, (0, 128, 0), region) is None, what="the picture to go")

        # The cursor: hidden and shown as a state; Hello shows it again. Where the frames
        # include the cursor, its white outline is there exactly while it is shown.
        for hidden in (False, True, True, False, True):
            player.set_cursor_hidden(hidden)
            assert session.cursor_hidden() == hidden
            if session.major >= 6:
                wait_until(lambda: (box(session, (255, 255, 255), region) is None) == hidden,
                           what=f"the cursor's pixels with the cursor {'hidden' if hidden else 'shown'}")
        player.stop_keep_alive()
        player.hello()
        assert not session.cursor_hidden(), "Hello leaves the cursor hidden"
        session.unload_effect("spotlark")
        session.check_running()
    print("drawing test passed")


if __name__ == "__main__":
    run_test(main)
