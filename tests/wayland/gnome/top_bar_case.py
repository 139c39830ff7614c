"""The top-bar case of program_test.py: where GNOME has no tray, Spotlark's icon in the Shell's
top bar and what its clicks open, with the real Shell, extension and program."""

import math
import os
import subprocess
import time

from program_session import KEYSYM_ESCAPE, RemoteInput, wait_until
from top_bar_icon import check_icon_in_bar_colour

GTK_WINDOWS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                           "gtk_windows.py")

WATCHER = "org.kde.StatusNotifierWatcher"
MONITOR_WIDTH = 1280
# Mutter puts a new window where its own placement said once the client has acknowledged it,
# which can come after the extension placed the window.
SETTLE = 1.0
# The way to the icon, past the movement threshold.
APPROACH = 200
# Bare desktop, away from where the Shell puts new windows (the top left on 43, the middle on 48).
DESKTOP = (150, 600)
# Longer than Spotlark waits for the extension to confirm the icon before a window stands in.
NO_STAND_IN = 3.0


def windows_of(shell, spotlark):
    return [window for window in shell.state()["windows"] if window[1] == spotlark.process.pid]


def windows_created(shell, spotlark):
    """Every window of Spotlark's that ever appeared, as (title, process)."""
    return [window for window in shell.state()["createdWindows"]
            if window[1] == spotlark.process.pid]


def under(icon, window):
    """Whether the window hangs right under the icon, centred on it as far as the screen lets."""
    left, top, width, height = icon
    x, y, window_width, _ = window[2:]
    # Halves round up, as the extension's Math.round does.
    return y == top + height and \
        x == min(math.floor(left + (width - window_width) / 2 + 0.5), MONITOR_WIDTH - window_width)


def opened_under(shell, spotlark, icon, what):
    """The window that opens under the icon, once it has stayed there."""
    try:
        placed = wait_until(lambda: next((w for w in windows_of(shell, spotlark)
                                          if under(icon, w)), None), what=f"{what} under the icon")
    except AssertionError:
        raise AssertionError(f"{what} not under the icon {icon}: {windows_of(shell, spotlark)}") \
            from None
    time.sleep(SETTLE)
    assert windows_of(shell, spotlark) == [placed], \
        f"{what} went from {placed[2:4]} to {windows_of(shell, spotlark)}"
    return placed


def click(shell, remote, icon, button=RemoteInput.BUTTON_LEFT):
    """Clicks the icon as soon as the pointer gets there, after a rest: with the enlarged arrow
    showing, the cursor hidden."""
    left, top, width, height = icon
    x, y = round(left + width / 2), round(top + height / 2)
    for _ in range(5):
        remote.move_to(x, y + APPROACH)
        time.sleep(1.0)
        for _ in range(APPROACH // 10):
            remote.move_by(0, -10)
            time.sleep(0.01)
        state = shell.state()
        if state.get("overlayVisible") and not state["pointerVisible"]:
            remote.click(button)
            return
    raise AssertionError("the arrow did not show on the way to the icon")


def closed(shell, spotlark, what):
    """Waits for Spotlark's windows to go, and then to stay gone: closing on the loss of the
    activation and opening again at once would leave one."""
    wait_until(lambda: not windows_of(shell, spotlark), what=what)
    time.sleep(SETTLE)
    assert not windows_of(shell, spotlark), f"{what}, then opened again"


def popup_under(shell, remote, spotlark, icon):
    """Clicks the icon; returns the panel once it has opened under it, with the keyboard."""
    click(shell, remote, icon)
    panel = opened_under(shell, spotlark, icon, "the panel")
    focused = shell.state().get("focused")
    assert focused == (panel[0], spotlark.process.pid), f"the keyboard is with {focused}"
    return panel


def escape(remote):
    remote.key(KEYSYM_ESCAPE, True)
    remote.key(KEYSYM_ESCAPE, False)


def another_window(shell):
    """A window of another program; returns (its process, its window)."""
    other = shell.spawn(["/usr/bin/python3", GTK_WINDOWS], stdin=subprocess.PIPE,
                        stdout=subprocess.PIPE, text=True)
    assert other.stdout.readline().strip() == "ready", "the other window's GTK did not start"
    other.stdin.write("Another window 300 200\n")
    other.stdin.flush()
    return other, wait_until(lambda: next((w for w in shell.state()["windows"]
                                           if w[0] == "Another window"), None),
                             what="another window")


def check_top_bar(shell, remote, spotlark):
    assert not shell.has_owner(WATCHER), "a tray is there"
    icon = shell.settled_indicator()
    left, top, width, height = icon
    assert top == 0 and left > MONITOR_WIDTH / 2, icon
    check_icon_in_bar_colour(shell, remote)

    # The icon serves as the tray: no window stands in for it at the start, even for a moment.
    time.sleep(NO_STAND_IN)
    assert not windows_created(shell, spotlark), \
        f"windows opened at the start: {windows_created(shell, spotlark)}"
    assert "the panel opens from Spotlark's icon in the top bar" in spotlark.log()

    # The panel from the icon is its popup: Escape closes it, and so does whatever takes the
    # activation; a second click on the icon closes it too.
    panel = popup_under(shell, remote, spotlark, icon)
    escape(remote)
    closed(shell, spotlark, "the panel closed by Escape")
    other, window = another_window(shell)
    popup_under(shell, remote, spotlark, icon)
    remote.move_to(window[2] + window[4] // 2, window[3] + window[5] // 2)
    remote.click()
    closed(shell, spotlark, "the panel closed by a click on another window")
    # A click on the desktop's background takes it too: the extension sees to it, as GNOME
    # leaves the keyboard where it was there.
    popup_under(shell, remote, spotlark, icon)
    remote.move_to(*DESKTOP)
    remote.click()
    closed(shell, spotlark, "the panel closed by a click on the desktop")
    # The clock in the middle of the top bar opens the Shell's own menu, which takes it too.
    popup_under(shell, remote, spotlark, icon)
    remote.move_to(MONITOR_WIDTH // 2, round(icon[3] / 2))
    remote.click()
    closed(shell, spotlark, "the panel closed by the Shell's menu")
    escape(remote)
    popup_under(shell, remote, spotlark, icon)
    click(shell, remote, icon)
    closed(shell, spotlark, "the panel closed by the second click")

    click(shell, remote, icon, RemoteInput.BUTTON_RIGHT)
    menu = opened_under(shell, spotlark, icon, "the menu")
    assert menu[4:] != panel[4:], f"the menu {menu} has the panel's size"
    escape(remote)
    closed(shell, spotlark, "the menu closed by Escape")

    # Started again, Spotlark opens its panel as an ordinary window, framed by a title bar and
    # borders that the popup has not: the popup is exactly its content.
    assert spotlark.start_again() == 0
    # A new window has no size until the Shell has laid out its first frame.
    framed = wait_until(lambda: [w for w in windows_of(shell, spotlark) if w[4] and w[5]],
                        what="the panel for the new start, laid out")
    framed = framed[0]
    assert framed[4] > panel[4] and framed[5] > panel[5], \
        f"the popup {panel} is not smaller than the framed window {framed}"
    click(shell, remote, icon)
    closed(shell, spotlark, "the window closed from the icon")
    other.stdin.close()
    other.wait(10)
