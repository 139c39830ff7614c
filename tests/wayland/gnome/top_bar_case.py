"""The top-bar case of program_test.py: where GNOME has no tray, Spotlark's icon in the Shell's
top bar and what its clicks open, with the real Shell, extension and program."""

import math
import time

from program_session import RemoteInput, wait_until

WATCHER = "org.kde.StatusNotifierWatcher"
MONITOR_WIDTH = 1280
# Mutter puts a new window where its own placement said once the client has acknowledged it,
# which can come after the extension placed the window.
SETTLE = 1.0
# The way to the icon, past the movement threshold.
APPROACH = 200
# Longer than Spotlark waits for the extension to confirm the icon before a window stands in.
NO_STAND_IN = 3.0


def windows_of(shell, spotlark):
    return [window for window in shell.state()["windows"] if window[1] == spotlark.process.pid]


def windows_seen(shell, spotlark, seconds):
    """Spotlark's windows seen at any moment over `seconds`."""
    seen = []
    deadline = time.monotonic() + seconds
    while True:
        seen += [window for window in windows_of(shell, spotlark) if window not in seen]
        if time.monotonic() >= deadline:
            return seen
        time.sleep(0.02)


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


def check_top_bar(shell, remote, spotlark):
    assert not shell.has_owner(WATCHER), "a tray is there"
    icon = shell.settled_indicator()
    left, top, width, height = icon
    assert top == 0 and left > MONITOR_WIDTH / 2, icon
    # Spotlark's own icon from the icon theme, whose blue rays no icon of the top bar has.
    pixels = shell.capture(round(left), round(top), round(width), round(height), with_cursor=False)
    assert sum(b - r > 80 for row in pixels for r, _, b, _ in row) > 4, "not Spotlark's icon"

    # The icon serves as the tray: no window stands in for it at the start, even for a moment.
    assert not windows_seen(shell, spotlark, NO_STAND_IN), \
        f"a window opened at the start: {windows_seen(shell, spotlark, 0)}"
    assert "the panel opens from Spotlark's icon in the top bar" in spotlark.log()
    click(shell, remote, icon)
    panel = opened_under(shell, spotlark, icon, "the panel")
    click(shell, remote, icon)
    wait_until(lambda: not windows_of(shell, spotlark), what="the panel closed again")

    click(shell, remote, icon, RemoteInput.BUTTON_RIGHT)
    menu = opened_under(shell, spotlark, icon, "the menu")
    assert menu[4:] != panel[4:], f"the menu {menu} has the panel's size"
