"""Spotlark's KWin effect places the next window of Spotlark's process beside the anchor
PlaceNextWindow names (below it in the upper half of the screen, above it in the lower half, 4
units away, centred, inside the screen), once, and only within 2 s; it never moves another
process's window, forgets the request on Hello, and refuses bad anchors and strangers."""

import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bridge_player import ERROR, BridgePlayer  # noqa: E402
from gtk_windows import gtk_on, open_window  # noqa: E402
from kwin_bridge import kwin_with_bridge  # noqa: E402
from kwin_session import run_test  # noqa: E402

INVALID = ERROR + "InvalidArgument"
SIZE = (300, 200)
GTK_WINDOWS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                           "gtk_windows.py")

# An anchor (x, y, width, height), and where a window whose frame is (width, height) goes beside
# it on the 1280 x 800 screen. (KWin 6 gives the windows a frame, 5.27 here does not.)
PLACEMENTS = [
    ((640, 780, 0, 0), lambda w, h: (640 - w // 2, 776 - h)),  # the pointer near the bottom
    ((300, 10, 0, 0), lambda w, h: (300 - w // 2, 14)),  # near the top: below it
    ((1275, 5, 0, 0), lambda w, h: (1280 - w, 9)),  # in the top-right corner: kept inside
    ((600, 0, 40, 30), lambda w, h: (620 - w // 2, 34)),  # an icon in a top panel: below it
    ((20, 700, 24, 24), lambda w, h: (0, 696 - h)),  # an icon at the bottom-left: above it
    ((2000, 900, 0, 0), lambda w, h: (1280 - w, 800 - h)),  # off the screen: on the nearest one
]
FAR_ANCHOR = (1000, 700, 0, 0)


def beside_far_anchor(frame):
    x, y, width, height = frame
    return (x, y) == (1000 - width // 2, 696 - height)


BAD_ANCHORS = [
    (math.nan, 0, 0, 0), (0, math.inf, 0, 0), (100001, 0, 0, 0), (0, -100001, 0, 0),
    (0, 0, -1, 0), (0, 0, 0, 10001), (0, 0, math.nan, 0), (0, 0, 0, -math.inf),
]


class Windows:
    """Opens windows in this process, which owns Spotlark's bus name, and finds them in KWin."""

    def __init__(self, session, player):
        self.session = session
        self.player = player
        self.gtk = gtk_on(session)
        self.count = 0

    def all(self):
        return json.loads(str(self.session.probe().Windows()))

    def find(self, title):
        self.player.pump()
        return next((w for w in self.all() if w["caption"] == title), None)

    def open(self):
        """Opens a window and returns it and its frame (x, y, width, height) once KWin shows it."""
        self.count += 1
        title = f"window {self.count}"
        window = open_window(self.gtk, title, *SIZE)
        self.player.wait_for(lambda: self.find(title), what=f"the window {title!r}")
        # Placed as it appears: whatever moved it has done so by now.
        self.player.pump(0.3)
        return window, frame_of(self.find(title))


def frame_of(window):
    return window["x"], window["y"], window["width"], window["height"]


def place_next(player, anchor):
    player.call("PlaceNextWindow", *map(float, anchor), signature="dddd")


def check_refusals(session, player, windows):
    # A request in place, then refused calls: none replaces or cancels it.
    place_next(player, FAR_ANCHOR)
    for anchor in BAD_ANCHORS:
        got = player.refusal("PlaceNextWindow", *map(float, anchor), signature="dddd")
        assert got == INVALID, f"PlaceNextWindow{anchor}: {got}"
    got = player.refusal("PlaceNextWindow", 1.0, 2.0, signature="dd")
    assert got == INVALID, f"PlaceNextWindow with two numbers: {got}"
    stranger = BridgePlayer(session.env["DBUS_SESSION_BUS_ADDRESS"], own_name=False)
    got = stranger.refusal("PlaceNextWindow", 10.0, 10.0, 0.0, 0.0, signature="dddd")
    assert got == ERROR + "AccessDenied", f"a stranger's PlaceNextWindow: {got}"
    stranger.close()
    window, frame = windows.open()
    assert beside_far_anchor(frame), f"after refused calls the window went to {frame}"
    window.destroy()
    # The limits themselves are taken.
    got = player.refusal("PlaceNextWindow", -100000.0, 100000.0, 10000.0, 0.0, signature="dddd")
    assert got is None, f"an anchor at the limits was refused: {got}"
    player.hello()


def check_placements(session, player, windows):
    for anchor, expected in PLACEMENTS:
        place_next(player, anchor)
        window, frame = windows.open()
        assert frame[:2] == expected(*frame[2:]), f"beside {anchor}: at {frame}"
        window.destroy()


def check_only_spotlarks_next_window(session, player, windows):
    # Another process's window, appearing while the request waits, stays where KWin put it;
    # Spotlark's window that comes after it is placed.
    stranger = session.spawn(["/usr/bin/python3", GTK_WINDOWS], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True)
    assert stranger.stdout.readline().strip() == "ready", "the stranger's GTK did not start"
    place_next(player, FAR_ANCHOR)
    stranger.stdin.write(f"stranger {SIZE[0]} {SIZE[1]}\n")
    stranger.stdin.flush()
    found = player.wait_for(lambda: windows.find("stranger"), what="the stranger's window")
    assert found["pid"] != os.getpid(), found
    player.pump(0.3)
    found = windows.find("stranger")
    assert not beside_far_anchor(frame_of(found)), f"the stranger's window was moved: {found}"
    first, frame = windows.open()
    assert beside_far_anchor(frame), f"Spotlark's window after the stranger's went to {frame}"
    # Only the first: the next one goes where KWin puts it.
    second, frame = windows.open()
    assert not beside_far_anchor(frame), "a second window was placed too"
    for window in (first, second):
        window.destroy()
    stranger.stdin.close()
    stranger.wait(10)


def check_requests_that_end(session, player, windows):
    # No window within 2 s: the request lapses.
    place_next(player, FAR_ANCHOR)
    player.pump(2.5)
    window, frame = windows.open()
    assert not beside_far_anchor(frame), "a window 2.5 s after the request was placed"
    window.destroy()
    # Hello returns the plugin to rest, and the request with it.
    place_next(player, FAR_ANCHOR)
    player.hello()
    window, frame = windows.open()
    assert not beside_far_anchor(frame), "the request outlived Hello"
    window.destroy()


def main():
    with kwin_with_bridge(pointer=(300, 200)) as (session, pointer, player):
        player.hello()
        windows = Windows(session, player)
        for check in (check_refusals, check_placements, check_only_spotlarks_next_window,
                      check_requests_that_end):
            check(session, player, windows)
            print(f"ok {check.__name__}", flush=True)
            session.check_running()
    print("placement test passed")


if __name__ == "__main__":
    run_test(main)
