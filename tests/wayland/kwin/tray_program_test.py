"""The real Spotlark as a Wayland client of a headless KWin with its effect, its icon in a
StatusNotifierItem tray (a stand-in host on the session bus, as Plasma's): the item's Activate
opens the panel beside the pointer, wherever the pointer is (above it near the bottom of the
screen, below it near the top, inside the screen), a help popover in a panel at the bottom opens
above its button, and the panel acts as a popup: Escape closes it, a click on another window
closes it, a second Activate closes it. Without the effect it opens as an ordinary window, which
Escape leaves open."""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app"))
from fake_input import FakeInput  # noqa: E402
from frames import capture  # noqa: E402
from kwin_session import HEIGHT, WIDTH, KWinSession, Skip, run_test, wait_until  # noqa: E402
from program_test import start_spotlark  # noqa: E402
from tray_sni_test import gdbus, registered_items, start_watcher  # noqa: E402

GTK_WINDOWS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                           "gtk_windows.py")
KEY_ESC = 1
GAP = 4
# The Reappear Cooldown help button's centre, from the panel's left and bottom edges, and half
# its height.
COOLDOWN_INFO = (157, 52)
BUTTON_HALF_HEIGHT = 10


def windows(session):
    return json.loads(str(session.probe().Windows()))


def panel(session, spotlark):
    return next((w for w in windows(session)
                 if w["caption"] == "Spotlark" and w["pid"] == spotlark.pid), None)


def activate(session, item, x, y):
    """The host's call for a click on the icon, which passes the click's position."""
    gdbus(session, "-d", item, "-o", "/StatusNotifierItem", "-m",
          "org.kde.StatusNotifierItem.Activate", str(x), str(y))


def open_beside(session, spotlark, pointer, item, x, y):
    """Moves the pointer to (x, y) and clicks the icon there; returns the panel once shown."""
    pointer.move_to(x, y)
    activate(session, item, x, y)
    found = wait_until(lambda: panel(session, spotlark), what=f"the panel for a click at {x, y}")
    assert found["active"], f"the panel opened without the keyboard: {found}"
    left, top, width, height = found["x"], found["y"], found["width"], found["height"]
    assert 0 <= left and left + width <= WIDTH and 0 <= top and top + height <= HEIGHT, found
    return left, top, width, height


def gone(session, spotlark, what):
    wait_until(lambda: panel(session, spotlark) is None, what=what)


def check_drawn_where_placed(session, frame):
    """The screen shows the panel exactly in its frame of a panel above the pointer: black (no
    window) around it, but for the gap below it, where the overlay may show at the pointer."""
    left, top, width, height = frame
    found = capture(session).box_of(lambda c: max(c) > 40,
                                    (left - 20, top - 20, left + width + 20, top + height + 2))
    assert found and found[0] == (left, top, left + width, top + height), (found, frame)


def check_popover_above_its_button(session, spotlark, pointer, frame):
    """The last help button's popover, in a panel at the bottom of the screen, opens above the
    button, whole, as on X11: the compositor keeps a popup whole, but only Spotlark can tell it
    to go above rather than over its button."""
    left, top, width, height = frame
    button = (left + COOLDOWN_INFO[0], top + height - COOLDOWN_INFO[1])
    pointer.move_to(*button)
    pointer.click()
    popover = wait_until(lambda: next((w for w in windows(session)
                                       if w["popup"] and w["pid"] == spotlark.pid), None),
                         what="the help popover")
    assert popover["y"] >= 0 and popover["x"] >= 0 and popover["x"] + popover["width"] <= WIDTH
    assert popover["y"] + popover["height"] <= button[1] - BUTTON_HALF_HEIGHT, \
        f"the popover covers its button at {button}: {popover}"
    pointer.key(KEY_ESC, True)
    pointer.key(KEY_ESC, False)
    wait_until(lambda: not any(w["popup"] for w in windows(session)), what="the popover closed")


def main():
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} EFFECT_FOLDER FAKE_INPUT_CLIENT SPOTLARK")
    effects, fake_input, binary = sys.argv[1:]
    if not effects or not os.path.exists(fake_input):
        raise Skip("the KWin effect or the fake input client was not built")
    with KWinSession(effects, fake_input) as session:
        session.load_effect("spotlarkprobe")
        start_watcher(session)
        pointer = FakeInput(session)
        pointer.move_to(640, 400)
        spotlark = start_spotlark(session, binary, {})
        # Spotlark puts its icon in the tray once it has met its effect, or given up on it.
        [item] = wait_until(lambda: registered_items(session), what="the item registered")
        assert session.effects_interface().isEffectLoaded("spotlark")
        assert panel(session, spotlark) is None, "the panel opened by itself"

        # Near the bottom: above the pointer, centred on it; Escape closes it.
        frame = open_beside(session, spotlark, pointer, item, 640, 780)
        left, top, width, height = frame
        assert (left, top + height) == (640 - width // 2, 780 - GAP), frame
        check_drawn_where_placed(session, frame)
        check_popover_above_its_button(session, spotlark, pointer, frame)
        pointer.key(KEY_ESC, True)
        pointer.key(KEY_ESC, False)
        gone(session, spotlark, "the panel closed by Escape")

        # Near the top: below the pointer. A click on another window closes it.
        other = session.spawn(["/usr/bin/python3", GTK_WINDOWS], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
        assert other.stdout.readline().strip() == "ready", "the other window's GTK did not start"
        other.stdin.write("Another window 300 200\n")
        other.stdin.flush()
        another = wait_until(lambda: next((w for w in windows(session)
                                           if w["caption"] == "Another window"), None),
                             what="another window")
        left, top, width, height = open_beside(session, spotlark, pointer, item, 300, 20)
        assert (left, top) == (300 - width // 2, 20 + GAP), (left, top, width, height)
        assert not (another["x"] < left + width and left < another["x"] + another["width"] and
                    another["y"] < top + height and top < another["y"] + another["height"]), \
            f"the panel covers the other window {another}"
        # Qt applies only the latest of the configurations KWin sent while it was busy, so an
        # activation and its loss arriving together are never seen as a change; a user's click
        # comes long after the panel opened, and so does this one.
        time.sleep(1.0)
        pointer.move_to(another["x"] + another["width"] // 2,
                        another["y"] + another["height"] // 2)
        pointer.click()
        gone(session, spotlark, "the panel closed by a click on another window")
        other.stdin.close()
        other.wait(10)

        # In the bottom-right corner: kept inside. A second click on the icon closes it.
        left, top, width, height = open_beside(session, spotlark, pointer, item, 1275, 795)
        assert (left + width, top + height) == (WIDTH, 795 - GAP), (left, top, width, height)
        activate(session, item, 1275, 795)
        gone(session, spotlark, "the panel closed by the second click")

        # Without the effect no one can put the panel beside the icon: it opens as an ordinary
        # window wherever KWin puts it, and stays open on Escape; the next click closes it.
        session.unload_effect("spotlark")
        pointer.move_to(640, 780)
        activate(session, item, 640, 780)
        found = wait_until(lambda: panel(session, spotlark), what="the panel as a window")
        assert found["y"] + found["height"] != 780 - GAP, f"placed without the effect: {found}"
        pointer.key(KEY_ESC, True)
        pointer.key(KEY_ESC, False)
        time.sleep(1.0)  # time enough for Escape to reach it
        assert panel(session, spotlark) is not None, "Escape closed the ordinary window"
        activate(session, item, 640, 780)
        gone(session, spotlark, "the window closed by a click on the icon")

        spotlark.terminate()
        assert spotlark.wait(20) == 0, "Spotlark did not quit cleanly"
        session.check_running()
    print("tray program test passed")


if __name__ == "__main__":
    run_test(main)
