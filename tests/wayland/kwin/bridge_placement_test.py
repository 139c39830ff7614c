"""Spotlark's KWin effect places the next window of Spotlark's process beside the anchor
PlaceNextWindow names (below it in the upper half of the screen, above it in the lower half, 4
units away, centred, inside the screen), only within 2 s, and holds it there as it changes size
until it closes, the user moves it, the next request or Hello; it never moves another process's
window, forgets the request on Hello, and refuses bad anchors and strangers."""

import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bridge_player import ERROR, BridgePlayer  # noqa: E402
from fake_input import BUTTON_LEFT, FakeInput  # noqa: E402
from gtk_windows import gtk_on, open_window  # noqa: E402
from kwin_bridge import kwin_with_bridge  # noqa: E402
from kwin_session import run_test  # noqa: E402

INVALID = ERROR + "InvalidArgument"
KEY_META = 125  # Linux's KEY_LEFTMETA
BUTTON_RIGHT = 0x111  # Linux's BTN_RIGHT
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


# An anchor, where a window whose frame is (width, height) goes beside it (kept inside the
# screen, or at its top where it is taller), and the sizes the window takes one after another.
GROWTHS = [
    # Above the pointer near the bottom: the bottom edge stays, the window grows upwards, and
    # stops at the top of the screen.
    ((640, 780, 0, 0), lambda w, h: (640 - w // 2, max(0, 776 - h)),
     [(300, 420), (520, 420), (300, 790), (300, 150)]),
    # Below an icon in a top panel: the top edge stays, until the screen's bottom pushes it up.
    ((600, 0, 40, 30), lambda w, h: (620 - w // 2, max(0, min(34, 800 - h))),
     [(300, 500), (300, 790), (300, 150)]),
]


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

    def frame(self, window):
        return frame_of(self.find(window.get_title()))

    def resize(self, window, width, height):
        """Resizes the window; returns its frame once KWin has the new size."""
        before = self.frame(window)
        window.resize(width, height)
        self.player.wait_for(lambda: self.frame(window)[2:] != before[2:],
                             what=f"{window.get_title()!r} resized to {width} x {height}")
        # Anything that follows the change has happened by now.
        self.player.pump(0.3)
        return self.frame(window)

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


def check_held_as_it_grows(session, player, windows):
    for anchor, expected, sizes in GROWTHS:
        place_next(player, anchor)
        window, frame = windows.open()
        assert frame[:2] == expected(*frame[2:]), f"beside {anchor}: at {frame}"
        for size in sizes:
            frame = windows.resize(window, *size)
            x, y, width, height = frame
            assert (x, y) == expected(width, height), f"beside {anchor}, {size}: at {frame}"
            assert x >= 0 and y >= 0 and x + width <= 1280 and (y + height <= 800 or y == 0), \
                f"{size} beside {anchor} runs off the screen: {frame}"
        window.destroy()


def left_alone(windows, window):
    """Widens the window; whether it stayed where it was, as a window that nobody holds does
    (held, it would stay centred on its anchor)."""
    before = windows.frame(window)
    width, height = window.get_size()
    after = windows.resize(window, width + 100, height)
    return after[:2] == before[:2]


def drag_with_meta(pointer, windows, window, start, dx, dy, button):
    """Drags from `start` with the Meta key held, as a user moves (left button) or resizes
    (right button) a window without a title bar; returns its frame after."""
    pointer.move_to(*start)
    pointer.key(KEY_META, True)
    pointer.button(True, button)
    for step in range(1, 11):
        pointer.move_to(start[0] + dx * step // 10, start[1] + dy * step // 10)
        windows.player.pump(0.02)
    pointer.button(False, button)
    pointer.key(KEY_META, False)
    windows.player.pump(0.3)
    return windows.frame(window)


def check_holds_that_end(session, player, windows):
    anchor, expected, _ = GROWTHS[0]

    # Closed, it is let go: shown again, it is a new window that nobody placed.
    place_next(player, anchor)
    window, _ = windows.open()
    window.hide()
    player.wait_for(lambda: windows.find(window.get_title()) is None, what="the window closed")
    window.show()
    player.wait_for(lambda: windows.find(window.get_title()), what="the window shown again")
    assert left_alone(windows, window), "a window shown again was still held"
    window.destroy()

    # The next request lets go of the window held, whether a window comes for it or not.
    place_next(player, anchor)
    first, _ = windows.open()
    place_next(player, FAR_ANCHOR)
    assert left_alone(windows, first), "the window placed first was still held"
    second, _ = windows.open()
    assert beside_far_anchor(windows.resize(second, 320, 260)), "the second one was not held"
    assert left_alone(windows, first), "the window placed first was held again"
    for window in (first, second):
        window.destroy()

    # Hello lets go of it.
    place_next(player, anchor)
    window, _ = windows.open()
    player.hello()
    assert left_alone(windows, window), "the window was still held after Hello"
    window.destroy()

    # Moved or resized by hand, it stays as the user left it, also while the user resizes it.
    pointer = FakeInput(session)
    place_next(player, anchor)
    window, (x, y, width, height) = windows.open()
    moved = drag_with_meta(pointer, windows, window, (x + width // 2, y + height // 2), -200,
                           -100, BUTTON_LEFT)
    assert moved == (x - 200, y - 100, width, height), f"the drag left the window at {moved}"
    assert left_alone(windows, window), "the window went back beside the anchor after a drag"
    window.destroy()
    place_next(player, anchor)
    window, (x, y, width, height) = windows.open()
    resized = drag_with_meta(pointer, windows, window, (x + width - 10, y + height - 10), 60,
                             -40, BUTTON_RIGHT)
    assert resized[:2] == (x, y) and resized[2] > width, f"the resize went to {resized}"
    assert left_alone(windows, window), "the window went back beside the anchor after a resize"
    window.destroy()
    pointer.close()

    # Moved by anything but the plugin (a script, say), it stays where it was put.
    place_next(player, anchor)
    window, (x, y, _, _) = windows.open()
    session.probe().MoveWindow(window.get_title(), x - 200, y - 100)
    player.wait_for(lambda: windows.frame(window)[:2] == (x - 200, y - 100),
                    what="the window moved")
    assert left_alone(windows, window), "the window went back beside the anchor after a move"
    window.destroy()


def check_strangers_windows(session, player, windows):
    # Another process's window, moved and resized while Spotlark's is held, stays where it was
    # put; the window held is still held.
    stranger = session.spawn(["/usr/bin/python3", GTK_WINDOWS], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True)
    assert stranger.stdout.readline().strip() == "ready", "the stranger's GTK did not start"
    anchor, expected, _ = GROWTHS[0]
    place_next(player, anchor)
    window, _ = windows.open()
    stranger.stdin.write(f"stranger {SIZE[0]} {SIZE[1]}\n")
    stranger.stdin.flush()
    player.wait_for(lambda: windows.find("stranger"), what="the stranger's window")
    session.probe().MoveWindow("stranger", 100, 100)
    player.wait_for(lambda: windows.find("stranger")["x"] == 100, what="the stranger's move")
    stranger.stdin.write(f"stranger {SIZE[0]} {SIZE[1] + 150}\n")
    stranger.stdin.flush()
    player.wait_for(lambda: windows.find("stranger")["height"] != SIZE[1] or None,
                    what="the stranger's window resized")
    player.pump(0.3)
    found = windows.find("stranger")
    assert (found["x"], found["y"]) == (100, 100), f"the stranger's window moved: {found}"
    frame = windows.resize(window, 300, 330)
    assert frame[:2] == expected(*frame[2:]), f"Spotlark's window let go of: {frame}"
    window.destroy()
    stranger.stdin.close()
    stranger.wait(10)


def main():
    with kwin_with_bridge(pointer=(300, 200)) as (session, pointer, player):
        player.hello()
        windows = Windows(session, player)
        for check in (check_refusals, check_placements, check_only_spotlarks_next_window,
                      check_requests_that_end, check_held_as_it_grows, check_holds_that_end,
                      check_strangers_windows):
            check(session, player, windows)
            print(f"ok {check.__name__}", flush=True)
            session.check_running()
    print("placement test passed")


if __name__ == "__main__":
    run_test(main)
