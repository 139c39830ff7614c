"""A second launch hands over to the running Spotlark and exits 0, leaving one process; the
panel it asked for opens. After a kill -9, the stale lock and socket do not block a new start.
Without any tray, the panel opens as the window "Spotlark" at start and the log says so once."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_desktop import (PANEL, Desktop, Program, close_window, launch_again,  # noqa: E402
                         viewable, wait_for_no_window, wait_for_window, wait_until)


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        program.start()
        runtime = program.env["XDG_RUNTIME_DIR"]

        # No tray anywhere: the panel is an ordinary window, there at start.
        wait_for_window(program, PANEL)
        assert program.log().count("no system tray") == 1, program.log()

        close_window(program, PANEL)
        wait_for_no_window(program, PANEL)

        assert launch_again(program) == 0
        assert program.process.poll() is None, "the first instance is still running"
        wait_for_window(program, PANEL)

        # A crash leaves the lock file and the socket behind.
        program.process.send_signal(signal.SIGKILL)
        program.process.wait(10)
        leftovers = sorted(os.listdir(runtime))
        assert "spotlark.lock" in leftovers and "spotlark.socket" in leftovers, leftovers

        restarted = Program(desktop, binary).start()
        assert restarted.process.poll() is None
        wait_for_window(restarted, PANEL)
        close_window(restarted, PANEL)
        wait_for_no_window(restarted, PANEL)
        assert launch_again(restarted) == 0
        wait_for_window(restarted, PANEL)
        assert restarted.process.poll() is None

        # Two at once: one runs, the other hands over.
        assert restarted.terminate() == 0
        wait_until(lambda: viewable(restarted, PANEL) is None, what="the panel to go")
        first = Program(desktop, binary)
        second = Program(desktop, binary)
        first.start()
        status = launch_again(second)
        assert status == 0, status
        assert first.process.poll() is None
        assert first.terminate() == 0
    print("single instance test passed")


if __name__ == "__main__":
    main(sys.argv[1])
