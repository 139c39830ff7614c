"""The welcome window on a first run: shown after launch, centred, kept above, closed with
Return, which stores the flag; the next launch skips it."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import (WELCOME, Desktop, Program, viewable, wait_for_no_window,  # noqa: E402
                         wait_for_window, window_id, xdotool)


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        program = Program(desktop, binary).start()
        x, y, width, height = wait_for_window(program, WELCOME)
        assert width == 440, width
        assert abs((x + width / 2) - 640) <= 2 and abs((y + height / 2) - 400) <= 2, (x, y)
        assert "welcome.hasShownWelcome" not in program.preferences()

        window = program.x.create_resource_object("window", window_id(program, WELCOME))
        state = window.get_full_property(program.x.intern_atom("_NET_WM_STATE"), 0)
        above = program.x.intern_atom("_NET_WM_STATE_ABOVE")
        assert state is not None and above in state.value, "kept above other windows"
        hints = window.get_wm_normal_hints()
        assert (hints.min_width, hints.min_height) == (hints.max_width, hints.max_height) == (
            width, height), hints

        xdotool(program, "search", "--name", f"^{WELCOME}$", "windowfocus", "--sync")
        xdotool(program, "key", "Return")
        wait_for_no_window(program, WELCOME)
        assert program.terminate() == 0
        assert program.preferences()["welcome.hasShownWelcome"] is True

        again = Program(desktop, binary).start()
        # The launch steps run right after start; give them the time a window would need.
        time.sleep(2)
        assert viewable(again, WELCOME) is None, "no welcome after it was closed once"
        assert again.terminate() == 0
    print("welcome first run test passed")


if __name__ == "__main__":
    main(sys.argv[1])
