"""Spotlark's KWin effect binds the flash shortcut as a global shortcut of KWin: a press of the
combination emits ShortcutPressed once, a changed or removed shortcut no longer does, and a
malformed accelerator is refused."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bridge_player import ERROR  # noqa: E402
from kwin_bridge import kwin_with_bridge  # noqa: E402
from kwin_session import run_test  # noqa: E402

# Linux key codes
CONTROL, ALT, SHIFT, KEY_L, KEY_F9 = 29, 56, 42, 38, 67


def press(pointer, *keys):
    for key in keys:
        pointer.key(key, True)
    for key in reversed(keys):
        pointer.key(key, False)


def presses(player, settle=0.7):
    player.pump(settle)
    return len(player.received("ShortcutPressed"))


def main():
    with kwin_with_bridge() as (session, pointer, player):
        player.hello()
        assert bool(player.call("SetShortcut", "<Control><Alt>l"))

        press(pointer, CONTROL, ALT, KEY_L)
        player.wait_for(lambda: presses(player, 0) == 1, what="the shortcut's signal")
        press(pointer, KEY_L)
        press(pointer, SHIFT, ALT, KEY_L)
        assert presses(player) == 1, "another combination flashed"
        press(pointer, CONTROL, ALT, KEY_L)
        player.wait_for(lambda: presses(player, 0) == 2, what="the second press")

        # Replaced: only the new combination counts.
        assert bool(player.call("SetShortcut", "<Shift><Super>F9"))
        press(pointer, CONTROL, ALT, KEY_L)
        assert presses(player) == 2, "the replaced shortcut still flashed"
        press(pointer, SHIFT, 125, KEY_F9)  # 125: left Super
        player.wait_for(lambda: presses(player, 0) == 3, what="the new shortcut's signal")

        # Removed, by an empty accelerator and by Hello.
        assert bool(player.call("SetShortcut", ""))
        press(pointer, SHIFT, 125, KEY_F9)
        assert presses(player) == 3, "the removed shortcut still flashed"
        assert bool(player.call("SetShortcut", "<Control><Alt>l"))
        player.hello()
        press(pointer, CONTROL, ALT, KEY_L)
        assert presses(player) == 3, "Hello left the shortcut bound"

        assert player.refusal("SetShortcut", "Control+Alt+L") == ERROR + "InvalidArgument"
        session.check_running()
    print("shortcut test passed")


if __name__ == "__main__":
    run_test(main)
