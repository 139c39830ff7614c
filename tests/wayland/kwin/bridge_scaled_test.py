"""On an output of scale 2, Spotlark's KWin effect draws the pictures where and as large as the
bridge says in logical units, that is at twice the place and size in the output's pixels, and a
picture drawn for that scale keeps every one of its pixels."""

import os
import struct
import sys

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from frames import capture  # noqa: E402
from kwin_bridge import kwin_with_bridge  # noqa: E402
from kwin_session import run_test, wait_until  # noqa: E402

SCALE = 2
RED, BLUE = 0xffff0000, 0xff0000ff


def halves(width, height, left, right):
    """A picture red in its left half and blue in its right one, as SetPictures takes it."""
    row = struct.pack("<I", left) * (width // 2) + struct.pack("<I", right) * (width // 2)
    return (dbus.Int32(width), dbus.Int32(height), dbus.Int32(width * 4),
            dbus.ByteArray(row * height))


def pixels(box):
    """A box in logical units as the output's pixels show it."""
    return tuple(SCALE * side for side in box)


def boxes(session, region):
    """Where the red and the blue half show within `region`, in the output's pixels."""
    frame = capture(session)
    found = [frame.box_of(lambda c, colour=colour: c == colour, region)
             for colour in ((255, 0, 0), (0, 0, 255))]
    return tuple(f and f[0] for f in found)


def wait_for_halves(session, expected, region, what):
    """Waits until the halves show at `expected`; says where they were seen last if not."""
    seen = []

    def there():
        seen.append(boxes(session, region))
        return seen[-1] == expected
    try:
        wait_until(there, what=what)
    except AssertionError as error:
        raise AssertionError(f"{error}: the halves at {expected} in the output's pixels, "
                             f"seen at {seen[-1]}") from None


def main():
    with kwin_with_bridge(pointer=(300, 200), scale=SCALE) as (session, pointer, player):
        player.hello()
        player.start_keep_alive()
        player.set_cursor_hidden(True)
        # 80 x 60 pixels for 40 x 30 units: one pixel of the picture to one of the output.
        player.set_pictures(1, SCALE, 0, [halves(40 * SCALE, 30 * SCALE, RED, BLUE)])

        # (followsPointer, x, y, width, height) and the box the picture must fill in logical
        # units: its top-left corner at the pointer plus the offset, or at the position.
        cases = [
            ((True, -10, -5, 40, 30), (290, 195, 330, 225)),
            ((True, 0, 0, 40, 30), (300, 200, 340, 230)),
            ((False, 100, 120, 40, 30), (100, 120, 140, 150)),
        ]
        for (follows, x, y, width, height), (left, top, right, bottom) in cases:
            player.set_overlay(True, 1, follows, x, y, width, height)
            middle = (left + right) // 2
            expected = (pixels((left, top, middle, bottom)), pixels((middle, top, right, bottom)))
            region = pixels((left - 60, top - 60, right + 60, bottom + 60))
            wait_for_halves(session, expected, region, f"the picture at {(left, top)}")

        # Following: the picture moves with the pointer by logical units.
        player.set_overlay(True, 1, True, -10, -5, 40, 30)
        pointer.move_to(700, 400)
        expected = (pixels((690, 395, 710, 425)), pixels((710, 395, 730, 425)))
        region = pixels((600, 300, 800, 500))
        wait_for_halves(session, expected, region, "the picture after a move")
        session.check_running()
    print("scaled drawing test passed")


if __name__ == "__main__":
    run_test(main)
