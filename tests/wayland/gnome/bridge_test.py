"""Spotlark's GNOME Shell extension in a headless GNOME Shell, driven over the compositor bridge
by a stand-in for Spotlark: the picture drawn at the pointer plus the offset and scaled to the
rectangle, the cursor hidden in the pixels the screen shows, the refusals of bad input and of
strangers, the pointer reports (pointer_reports_case.py), the flash shortcut,
the top-bar icon in the bar's own colour (the full-colour one where that one is missing), the
next window placed beside an anchor and held there as it changes size, and the rest state after
Spotlark's bus name goes away or Spotlark falls silent."""

import contextlib
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from gnome_shell import (PROBE_UUID, GnomeShell, RemoteInput, extension_form,  # noqa: E402
                         packaged_icons, skip_unless_runnable, wait_until)
from gtk_windows import gtk_on, open_window  # noqa: E402
from pointer_reports_case import (ERROR, check_listening_refusals,  # noqa: E402
                                  check_mode_switches, check_pointer_reports, check_rest_reports)
from spotlark_stand_in import SpotlarkStandIn, solid_picture  # noqa: E402
from top_bar_icon import check_icon_in_bar_colour, close_to, icon_drawn  # noqa: E402

APP_ID = os.environ["SPOTLARK_APP_ID"]
GTK_WINDOWS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                           "gtk_windows.py")
UUID = os.environ["SPOTLARK_GNOME_EXTENSION_UUID"]
RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
ACTIVE = 1.0
SYSTEM = 1.0
KEYSYM_CONTROL_L, KEYSYM_ALT_L, KEYSYM_L = 0xffe3, 0xffe9, 0x6c


def pixel(shell, x, y):
    return shell.capture(x, y, 1, 1, with_cursor=False)[0][0]


def cursor_pixels(shell, x, y):
    """How many pixels the cursor sprite changes just right of and below the hotspot."""
    with_cursor = shell.capture(x, y, 24, 24, with_cursor=True)
    without = shell.capture(x, y, 24, 24, with_cursor=False)
    return sum(a != b for row_a, row_b in zip(with_cursor, without) for a, b in zip(row_a, row_b))


def check_strangers_and_versions(shell, spotlark, remote):
    remote.move_to(100, 100)
    assert shell.state()["pointerVisible"]
    stranger = SpotlarkStandIn(shell, APP_ID, own_name=False)
    for method, signature, args in [("Hello", "(u)", (3,)), ("SetCursorHidden", "(b)", (True,)),
                                    ("SetListening", "(bdb)", (True, 0.008, False)),
                                    ("GetPointer", None, ()), ("SetShortcut", "(s)", ("<Alt>x",))]:
        assert stranger.refusal(method, signature, args) == ERROR + "AccessDenied", method
    assert stranger.refusal("SetShown", "(b)", (True,),
                            "example.spotlark.TopBarIndicator1") == ERROR + "AccessDenied"
    assert shell.state()["pointerVisible"], "a stranger's call hid the cursor"

    for other in (1, 2, 4):
        assert spotlark.refusal("Hello", "(u)", (other,)) == ERROR + "UnsupportedVersion", other
    version, compositor, plugin_version = spotlark.hello()
    assert version == 3 and spotlark.version_property() == 3
    assert compositor.startswith("GNOME Shell 4"), compositor
    print(f"on {compositor}", flush=True)
    assert plugin_version, "the plugin names no version"
    x, y = spotlark.call("GetPointer")
    assert (x, y) == shell.pointer()
    stranger.close()


def check_picture_at_pointer(shell, spotlark, remote):
    remote.move_to(300, 200)
    background = pixel(shell, 300, 200)
    assert not close_to(background, RED)
    spotlark.set_pictures(1, 1.0, 0.0, [solid_picture(20, 15, RED)])
    spotlark.set_overlay(True, 1, True, -10, -5, 40, 30, 1.0)
    # Scaled into the 40 × 30 rectangle whose top-left corner is 10 left of and 5 above the
    # pointer: its first and last pixels are red, the ones just outside are not.
    wait_until(lambda: close_to(pixel(shell, 290, 195), RED), what="the picture at the pointer")
    for x, y in [(329, 224), (300, 200), (290, 224)]:
        assert close_to(pixel(shell, x, y), RED), (x, y)
    for x, y in [(289, 200), (330, 200), (300, 194), (300, 225)]:
        assert not close_to(pixel(shell, x, y), RED), (x, y)

    remote.move_to(700, 500)
    wait_until(lambda: close_to(pixel(shell, 690, 495), RED), what="the picture following")
    assert close_to(pixel(shell, 729, 524), RED)
    assert not close_to(pixel(shell, 300, 200), RED), "the picture stayed behind"

    spotlark.set_overlay(True, 1, True, -10, -5, 40, 30, 0.5)
    half = tuple((a + b) / 2 for a, b in zip(RED, pixel(shell, 650, 450)))
    wait_until(lambda: close_to(pixel(shell, 700, 500), half, 10), what="half opacity")

    spotlark.set_overlay(True, 1, False, 100, 120, 40, 30, 1.0)
    wait_until(lambda: close_to(pixel(shell, 100, 120), RED), what="the picture at a fixed place")
    assert not close_to(pixel(shell, 700, 500), RED)
    remote.move_to(650, 450)
    assert close_to(pixel(shell, 139, 149), RED), "a fixed picture followed the pointer"

    spotlark.set_pictures(2, 1.0, 0.1, [solid_picture(4, 4, RED), solid_picture(4, 4, GREEN)])
    spotlark.set_overlay(True, 2, True, 0, 0, 10, 10, 1.0)
    for colour in (GREEN, RED, GREEN):
        wait_until(lambda: close_to(pixel(shell, 652, 452), colour), what=f"the frame {colour}")

    spotlark.set_overlay(False, 2)
    wait_until(lambda: not close_to(pixel(shell, 652, 452), RED) and
               not close_to(pixel(shell, 652, 452), GREEN), what="the overlay hidden")


BAD_PICTURES = [
    ("scale NaN", (math.nan, 0.0, [solid_picture(4, 4, RED)])),
    ("scale below 0.5", (0.4, 0.0, [solid_picture(4, 4, RED)])),
    ("scale above 8", (8.5, 0.0, [solid_picture(4, 4, RED)])),
    ("period infinite", (1.0, math.inf, [solid_picture(4, 4, RED)] * 2)),
    ("period too short", (1.0, 1 / 500, [solid_picture(4, 4, RED)] * 2)),
    ("period too long", (1.0, 11.0, [solid_picture(4, 4, RED)] * 2)),
    ("still picture with two frames", (1.0, 0.0, [solid_picture(4, 4, RED)] * 2)),
    ("no frames", (1.0, 0.1, [])),
    ("33 frames", (1.0, 0.1, [solid_picture(1, 1, RED)] * 33)),
    ("width 0", (1.0, 0.0, [(0, 4, 0, b"")])),
    ("width 1025", (1.0, 0.0, [(1025, 1, 4100, bytes(4100))])),
    ("negative height", (1.0, 0.0, [(4, -1, 16, b"")])),
    ("stride below 4 × width", (1.0, 0.0, [(4, 4, 12, bytes(48))])),
    ("stride above 4 × width + 64", (1.0, 0.0, [(4, 4, 84, bytes(336))])),
    ("pixels short of stride × height", (1.0, 0.0, [(4, 4, 16, bytes(63))])),
    ("frames of different sizes", (1.0, 0.1, [solid_picture(4, 4, RED), solid_picture(5, 4, RED)])),
]
BAD_OVERLAYS = [
    ("unknown serial", (True, 99, True, 0, 0, 10, 10, 1.0)),
    ("width above 2048", (True, 3, True, 0, 0, 2049, 10, 1.0)),
    ("negative height", (True, 3, True, 0, 0, 10, -1, 1.0)),
    ("x NaN", (True, 3, True, math.nan, 0, 10, 10, 1.0)),
    ("y beyond 100000", (True, 3, False, 0, -100001, 10, 10, 1.0)),
    ("opacity above 1", (True, 3, True, 0, 0, 10, 10, 1.5)),
    ("opacity infinite", (True, 3, True, 0, 0, 10, 10, math.inf)),
]


def check_refusals(shell, spotlark, remote):
    remote.move_to(400, 300)
    spotlark.set_pictures(3, 1.0, 0.0, [solid_picture(8, 8, RED)])
    spotlark.set_overlay(True, 3, True, 0, 0, 16, 16, 1.0)
    wait_until(lambda: close_to(pixel(shell, 408, 308), RED), what="the picture before refusals")
    for what, args in BAD_PICTURES:
        assert spotlark.refusal("SetPictures", "(udda(iiiay))", (4, *args)) == \
            ERROR + "InvalidArgument", what
    for what, args in BAD_OVERLAYS:
        assert spotlark.refusal("SetOverlay", "(bubddddd)", args) == \
            ERROR + "InvalidArgument", what
    for accelerator in ["Ctrl+L", "<Hyper>l", "<Control>", "<Control>l x"]:
        assert spotlark.refusal("SetShortcut", "(s)", (accelerator,)) == \
            ERROR + "InvalidArgument", accelerator
    # Nothing changed: the picture of serial 3 still shows, whole, where it was.
    assert close_to(pixel(shell, 408, 308), RED) and close_to(pixel(shell, 415, 315), RED)
    assert not close_to(pixel(shell, 416, 316), RED)
    assert shell.extension_info(UUID)["state"] == ACTIVE
    spotlark.set_overlay(False, 3)


def check_cursor_hidden(shell, spotlark, remote):
    remote.move_to(500, 300)
    wait_until(lambda: cursor_pixels(shell, 500, 300) > 20, what="the cursor in the screenshot")
    spotlark.set_cursor_hidden(True)
    wait_until(lambda: cursor_pixels(shell, 500, 300) == 0, what="the cursor hidden")
    # Mutter shows the cursor again on device motion; the extension hides it again.
    for x in (520, 560, 600):
        remote.move_to(x, 320)
        wait_until(lambda: not shell.state()["pointerVisible"], what="the cursor hidden again")
        assert cursor_pixels(shell, x, 320) == 0, f"the cursor shows at {x}"
    spotlark.set_cursor_hidden(False)
    wait_until(lambda: cursor_pixels(shell, 600, 320) > 20, what="the cursor shown")

    # Hello returns the plugin to rest.
    spotlark.set_pictures(5, 1.0, 0.0, [solid_picture(8, 8, RED)])
    spotlark.set_overlay(True, 5, True, 0, 0, 16, 16, 1.0)
    spotlark.set_cursor_hidden(True)
    wait_until(lambda: close_to(pixel(shell, 605, 325), RED), what="the picture before Hello")
    spotlark.hello()
    wait_until(lambda: not close_to(pixel(shell, 605, 325), RED) and
               shell.state()["pointerVisible"], what="the rest state after Hello")
    assert spotlark.refusal("SetOverlay", "(bubddddd)", (True, 5, True, 0, 0, 16, 16, 1.0)) == \
        ERROR + "InvalidArgument", "Hello kept the pictures"


def press_shortcut(remote, hold=0.0):
    for keysym in (KEYSYM_CONTROL_L, KEYSYM_ALT_L, KEYSYM_L):
        remote.key(keysym, True)
    if hold:
        import time
        time.sleep(hold)
    for keysym in (KEYSYM_L, KEYSYM_ALT_L, KEYSYM_CONTROL_L):
        remote.key(keysym, False)


def check_shortcut(shell, spotlark, remote):
    assert spotlark.set_shortcut("<Control><Alt>l") is True
    spotlark.signals.clear()
    press_shortcut(remote)
    spotlark.wait_signal("ShortcutPressed")
    # Held past the keyboard's repeat delay: still one press.
    spotlark.signals.clear()
    press_shortcut(remote, hold=1.5)
    spotlark.wait_signal("ShortcutPressed")
    spotlark.pump(0.5)
    assert len(spotlark.received("ShortcutPressed")) == 1
    # A combination the Shell itself binds is refused, and the old one is gone with it.
    assert spotlark.set_shortcut("<Super>a") is False
    spotlark.signals.clear()
    press_shortcut(remote)
    spotlark.pump(0.7)
    assert not spotlark.signals, "a refused shortcut left the old one bound"
    assert spotlark.set_shortcut("<Control><Alt>l") is True
    assert spotlark.set_shortcut("") is True
    press_shortcut(remote)
    spotlark.pump(0.7)
    assert not spotlark.signals, "an emptied shortcut still fires"


def check_indicator(shell, spotlark, remote):
    assert "indicator" not in shell.state()
    spotlark.set_indicator_shown(True)
    check_icon_in_bar_colour(shell, remote)
    # The icon is not the overlay's: Hello leaves it.
    spotlark.hello()

    # Clicked while the cursor is hidden too, as it is while the enlarged arrow shows: the
    # pointer stays on what is under it.
    for button, method, hidden in [(RemoteInput.BUTTON_LEFT, "ShowPanel", False),
                                   (RemoteInput.BUTTON_RIGHT, "ShowMenu", False),
                                   (RemoteInput.BUTTON_LEFT, "ShowPanel", True)]:
        left, top, width, height = shell.settled_indicator()
        assert top == 0 and left > 640, (left, top)
        spotlark.set_cursor_hidden(hidden)
        remote.move_to(round(left + width / 2), round(top + height / 2))
        assert shell.state()["pointerVisible"] is not hidden
        spotlark.indicator_calls.clear()
        remote.click(button)
        called, rect = wait_until(lambda: spotlark.indicator_calls and
                                  spotlark.indicator_calls[-1], what=f"{method}, hidden {hidden}")
        assert called == method, (button, called)
        assert rect == shell.state()["indicator"], (rect, shell.state()["indicator"])
    spotlark.set_cursor_hidden(False)

    # The window Spotlark opens in answer is placed under the icon, inside the work area.
    windows = []
    gtk = gtk_on(shell)
    spotlark.on_indicator_call = lambda method: windows.append(
        open_window(gtk, "Spotlark panel", 300, 200))
    left, top, width, height = shell.state()["indicator"]
    remote.click()

    # Mutter may first put a new window at the work area's top-left corner, which is also
    # right under the top bar: only the centred place counts. The icon's rectangle is taken in
    # whole units, its half width rounded down as the window's is.
    def under_icon(window):
        _, _, x, y, window_width, _ = window
        centre = round(left) + round(width) // 2
        return (window[0] == "Spotlark panel" and y == round(top) + round(height) and
                x == min(centre - window_width // 2, 1280 - window_width))
    placed = wait_until(lambda: next((w for w in shell.state()["windows"] if under_icon(w)),
                                     None),
                        what="the panel window centred under the icon")
    assert placed[1] == os.getpid(), placed
    spotlark.on_indicator_call = None
    windows[0].destroy()

    spotlark.set_indicator_shown(False)
    wait_until(lambda: "indicator" not in shell.state(), what="the top-bar icon removed")


# An anchor (x, y, width, height), and where a window whose frame is (width, height) goes beside
# it on the 1280 x 800 monitor.
PLACEMENTS = [
    ((640, 780, 0, 0), lambda w, h: (640 - w // 2, 776 - h)),  # above the pointer near the bottom
    ((300, 100, 0, 0), lambda w, h: (300 - w // 2, 104)),  # below it nearer the top
    ((1275, 120, 0, 0), lambda w, h: (1280 - w, 124)),  # kept inside on the right
    ((20, 700, 24, 24), lambda w, h: (0, 696 - h)),  # above an icon at the bottom-left
]
BAD_ANCHORS = [(math.nan, 0, 0, 0), (0, math.inf, 0, 0), (100001, 0, 0, 0), (0, 0, -1, 0),
               (0, 0, 0, 10001)]


def window_titled(shell, title):
    return next((window for window in shell.state()["windows"] if window[0] == title), None)


def placed_as(window, expected):
    """Whether the window (title, pid, x, y, width, height) is where `expected` puts it."""
    return window is not None and tuple(window[2:4]) == expected(*window[4:6])


def check_place_next_window(shell, spotlark, remote):
    gtk = gtk_on(shell)
    for number, (anchor, expected) in enumerate(PLACEMENTS):
        title = f"Spotlark window {number}"
        spotlark.call("PlaceNextWindow", "(dddd)", tuple(map(float, anchor)))
        window = open_window(gtk, title, 300, 200)
        wait_until(lambda: placed_as(window_titled(shell, title), expected),
                   what=f"{title} beside {anchor}")
        assert window_titled(shell, title)[1] == os.getpid()
        window.destroy()

    for anchor in BAD_ANCHORS:
        assert spotlark.refusal("PlaceNextWindow", "(dddd)", tuple(map(float, anchor))) == \
            ERROR + "InvalidArgument", anchor
    stranger = SpotlarkStandIn(shell, APP_ID, own_name=False)
    assert stranger.refusal("PlaceNextWindow", "(dddd)", (10.0, 10.0, 0.0, 0.0)) == \
        ERROR + "AccessDenied"
    stranger.close()

    # Another process's window, appearing while the request waits, stays where the Shell put it;
    # Spotlark's window that comes after it is placed.
    stranger = shell.spawn(["/usr/bin/python3", GTK_WINDOWS], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, text=True)
    assert stranger.stdout.readline().strip() == "ready", "the stranger's GTK did not start"
    anchor, expected = PLACEMENTS[0]
    spotlark.call("PlaceNextWindow", "(dddd)", tuple(map(float, anchor)))
    stranger.stdin.write("Stranger's window 300 200\n")
    stranger.stdin.flush()
    wait_until(lambda: window_titled(shell, "Stranger's window"), what="the stranger's window")
    spotlark.pump(1.0)
    found = window_titled(shell, "Stranger's window")
    assert found[1] != os.getpid() and not placed_as(found, expected), \
        f"the stranger's window was moved: {found}"
    title = "Spotlark window after the stranger's"
    window = open_window(gtk, title, 300, 200)
    wait_until(lambda: placed_as(window_titled(shell, title), expected), what=f"{title} placed")
    window.destroy()
    stranger.stdin.close()
    stranger.wait(10)

    # Hello returns the plugin to rest: the request is gone with it.
    spotlark.call("PlaceNextWindow", "(dddd)", tuple(map(float, anchor)))
    spotlark.hello()
    window = open_window(gtk, "Spotlark window after Hello", 300, 200)
    wait_until(lambda: window_titled(shell, "Spotlark window after Hello"),
               what="the window after Hello")
    spotlark.pump(1.0)
    found = window_titled(shell, "Spotlark window after Hello")
    assert not placed_as(found, expected), f"placed after Hello: {found}"
    window.destroy()


class HeldWindows:
    """Windows of this process, which owns Spotlark's bus name, as the Shell has them."""

    def __init__(self, shell, spotlark):
        self.shell = shell
        self.spotlark = spotlark
        self.gtk = gtk_on(shell)
        self.count = 0

    def frame(self, window):
        found = window_titled(self.shell, window.get_title())
        return found and tuple(found[2:])

    def open(self, anchor, expected):
        """Opens a window for a request beside `anchor`; returns it once placed as `expected`."""
        self.count += 1
        title = f"Spotlark window held {self.count}"
        self.spotlark.call("PlaceNextWindow", "(dddd)", tuple(map(float, anchor)))
        window = open_window(self.gtk, title, 300, 200)
        wait_until(lambda: placed_as(window_titled(self.shell, title), expected),
                   what=f"{title} beside {anchor}")
        return window

    def resize(self, window, width, height):
        """Resizes the window; returns its frame once the Shell has the new size."""
        before = self.frame(window)
        window.resize(width, height)
        wait_until(lambda: self.frame(window)[2:] != before[2:],
                   what=f"{window.get_title()!r} resized to {width} x {height}")
        # Anything that follows the change has happened by now.
        self.spotlark.pump(0.5)
        return self.frame(window)

    def left_alone(self, window):
        """Widens the window; whether it stayed where it was, as a window nobody holds does
        (held, it would stay centred on its anchor)."""
        before = self.frame(window)
        width, height = window.get_size()
        after = self.resize(window, width + 100, height)
        return after[:2] == before[:2]


def check_placed_window_held(shell, spotlark, remote):
    area_x, area_y, area_width, area_height = shell.state()["workArea"]
    area_bottom = area_y + area_height
    windows = HeldWindows(shell, spotlark)
    # Above the pointer near the bottom, the window grows upwards from its bottom edge and stops
    # at the top of the work area; below an anchor near the top its top edge stays, until the
    # work area's bottom pushes it up.
    growths = [
        ((640, 780, 0, 0), lambda w, h: (640 - w // 2, max(area_y, 776 - h)),
         [(300, 420), (520, 420), (300, 720), (300, 150)]),
        ((300, 100, 0, 0), lambda w, h: (300 - w // 2, min(104, area_bottom - h)),
         [(300, 500), (300, 720), (300, 150)]),
    ]
    for anchor, expected, sizes in growths:
        window = windows.open(anchor, expected)
        for size in sizes:
            frame = windows.resize(window, *size)
            x, y, width, height = frame
            assert (x, y) == expected(width, height), f"beside {anchor}, {size}: at {frame}"
            assert area_x <= x and x + width <= area_x + area_width and area_y <= y and \
                y + height <= area_bottom, f"{size} beside {anchor} left the work area: {frame}"
        window.destroy()
    anchor, expected, _ = growths[0]

    # Closed, it is let go: shown again, it is a new window that nobody placed.
    window = windows.open(anchor, expected)
    window.hide()
    wait_until(lambda: windows.frame(window) is None, what="the window closed")
    window.show()
    wait_until(lambda: windows.frame(window), what="the window shown again")
    spotlark.pump(0.5)
    assert windows.left_alone(window), "a window shown again was still held"
    window.destroy()

    # The next request lets go of the window held, whether a window comes for it or not.
    first = windows.open(anchor, expected)
    far_anchor, far_expected = PLACEMENTS[1]
    second = windows.open(far_anchor, far_expected)
    assert windows.left_alone(first), "the window placed first was still held"
    frame = windows.resize(second, 320, 260)
    assert frame[:2] == far_expected(*frame[2:]), f"the second one was not held: {frame}"
    spotlark.call("PlaceNextWindow", "(dddd)", tuple(map(float, anchor)))
    assert windows.left_alone(second), "the window was still held after the next request"
    for window in (first, second):
        window.destroy()

    # Hello lets go of it.
    window = windows.open(anchor, expected)
    spotlark.hello()
    assert windows.left_alone(window), "the window was still held after Hello"
    window.destroy()

    # Moved by anything but the plugin (by the user, say), it stays where it was put; but a move
    # in its first second is Mutter settling a new window, which is undone.
    window = windows.open(anchor, expected)
    x, y, _, _ = windows.frame(window)
    shell.move_window(window.get_title(), x - 200, y - 100)
    spotlark.pump(0.3)
    assert windows.frame(window)[:2] == (x, y), "a settling move was not undone"
    spotlark.pump(1.0)
    shell.move_window(window.get_title(), x - 200, y - 100)
    wait_until(lambda: windows.frame(window)[:2] == (x - 200, y - 100), what="the window moved")
    spotlark.pump(0.5)
    assert windows.frame(window)[:2] == (x - 200, y - 100), windows.frame(window)
    assert windows.left_alone(window), "the window went back beside the anchor after a move"
    window.destroy()

    # Another process's window, resizing while Spotlark's is held, stays where the Shell put it;
    # the window held is still held.
    window = windows.open(anchor, expected)
    stranger = shell.spawn(["/usr/bin/python3", GTK_WINDOWS], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, text=True)
    assert stranger.stdout.readline().strip() == "ready", "the stranger's GTK did not start"
    stranger.stdin.write("Stranger's window 300 200\n")
    stranger.stdin.flush()
    before = wait_until(lambda: window_titled(shell, "Stranger's window"),
                        what="the stranger's window")
    spotlark.pump(0.5)
    before = window_titled(shell, "Stranger's window")
    stranger.stdin.write("Stranger's window 300 350\n")
    stranger.stdin.flush()
    wait_until(lambda: window_titled(shell, "Stranger's window")[5] != before[5],
               what="the stranger's window resized")
    spotlark.pump(0.5)
    after = window_titled(shell, "Stranger's window")
    assert after[2:4] == before[2:4], f"the stranger's window moved from {before} to {after}"
    frame = windows.resize(window, 300, 330)
    assert frame[:2] == expected(*frame[2:]), f"Spotlark's window let go of: {frame}"
    window.destroy()
    stranger.stdin.close()
    stranger.wait(10)


def check_name_going_away(shell, spotlark, remote):
    """Spotlark's end returns the plugin to rest at once. The shortcut and the icon show it: the
    keep-alive rule leaves them alone while neither the overlay nor a hidden cursor wants it."""
    assert spotlark.set_shortcut("<Control><Alt>l") is True
    spotlark.set_indicator_shown(True)
    wait_until(lambda: "indicator" in shell.state(), what="Spotlark's icon")
    spotlark.stop_keep_alive()
    spotlark.pump(1.5)
    assert "indicator" in shell.state(), "the icon went while Spotlark was quiet at rest"
    spotlark.close()
    wait_until(lambda: "indicator" not in shell.state(), what="the icon gone")
    successor = SpotlarkStandIn(shell, APP_ID)
    assert successor.set_shortcut("<Control><Alt>l") is True, "the old shortcut stayed grabbed"

    remote.move_to(640, 400)
    successor.start_keep_alive()
    successor.set_pictures(6, 1.0, 0.0, [solid_picture(8, 8, RED)])
    successor.set_overlay(True, 6, True, 0, 0, 16, 16, 1.0)
    successor.set_cursor_hidden(True)
    wait_until(lambda: close_to(pixel(shell, 645, 405), RED) and
               cursor_pixels(shell, 640, 400) == 0, what="the overlay, the cursor hidden")
    successor.close()
    wait_until(lambda: cursor_pixels(shell, 640, 400) > 20, what="the cursor back")
    assert not close_to(pixel(shell, 645, 405), RED), "the overlay stayed"
    # The next one will fall silent.
    return SpotlarkStandIn(shell, APP_ID)


def check_keep_alive(shell, spotlark, remote):
    remote.move_to(660, 410)
    spotlark.signals.clear()
    spotlark.set_pictures(7, 1.0, 0.0, [solid_picture(8, 8, RED)])
    spotlark.set_overlay(True, 7, True, 0, 0, 16, 16, 1.0)
    spotlark.set_cursor_hidden(True)
    # No call for more than a second: the plugin gives up on the silent Spotlark.
    spotlark.wait_signal("Reset", lambda args: args == ("Spotlark stopped answering",))
    assert shell.state()["pointerVisible"]
    assert cursor_pixels(shell, 660, 410) > 20
    assert not close_to(pixel(shell, 665, 415), RED)


@contextlib.contextmanager
def shell_with_extension(form, icons):
    """A Shell with Spotlark's extension where the package puts it, the probe as a user's own,
    and the icons installed; once the extension is on."""
    shell = GnomeShell([os.path.join(os.environ["SPOTLARK_GNOME_PROBE"], form, PROBE_UUID)],
                       {"SPOTLARK_GNOME_EXTENSION_UUID": UUID},
                       [os.path.join(os.environ["SPOTLARK_GNOME_EXTENSIONS"], form, UUID)], icons)
    with shell:
        # GNOME 45 and later load extensions asynchronously, in the error state until done.
        wait_until(lambda: shell.extension_info(UUID)["state"] == ACTIVE,
                   what="the extension active")
        info = shell.extension_info(UUID)
        assert info["type"] == SYSTEM and not info["error"], info
        yield shell


def check_full_colour_fallback(form):
    """Where only the full-colour icon is installed, the top bar shows it: its blue rays."""
    with shell_with_extension(form, packaged_icons(symbolic=False)) as shell:
        remote = RemoteInput(shell)
        SpotlarkStandIn(shell, APP_ID).set_indicator_shown(True)
        pixels = icon_drawn(shell, remote)
        assert any(blue > red + 60 for red, _, blue, _ in pixels), \
            f"no full-colour icon in the top bar: {sorted(set(pixels))[-6:]}"


def main():
    skip_unless_runnable()
    form = extension_form()
    # First: the GTK windows of the checks that follow tie this process to their Shell for good.
    check_full_colour_fallback(form)
    print("ok check_full_colour_fallback", flush=True)
    with shell_with_extension(form, packaged_icons()) as shell:
        remote = RemoteInput(shell)
        spotlark = SpotlarkStandIn(shell, APP_ID)
        spotlark.start_keep_alive()
        check_strangers_and_versions(shell, spotlark, remote)
        for check in (check_picture_at_pointer, check_refusals, check_cursor_hidden,
                      check_pointer_reports, check_rest_reports, check_mode_switches,
                      check_listening_refusals, check_shortcut,
                      check_place_next_window, check_placed_window_held, check_indicator):
            check(shell, spotlark, remote)
            print(f"ok {check.__name__}", flush=True)
        spotlark = check_name_going_away(shell, spotlark, remote)
        print("ok check_name_going_away", flush=True)
        check_keep_alive(shell, spotlark, remote)
        print("ok check_keep_alive", flush=True)
        assert shell.extension_info(UUID)["state"] == ACTIVE
        with open(shell.log_path, errors="replace") as log:
            errors = [line for line in log if "JS ERROR" in line or UUID in line or
                      "Spotlark" in line]
        assert not errors, "the Shell logged errors: " + repr(errors)


if __name__ == "__main__":
    main()
