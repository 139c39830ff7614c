"""The real program on private buses with a mocked logind: waking from sleep shows the overlay at
the pointer; on a locked session it waits for the unlock."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spotlark_program import Desktop, Program, wait_until  # noqa: E402
from dbusmocks import emit_prepare_for_sleep, session_call, start_logind_with_session  # noqa: E402

# Long enough for a reveal that is not coming to have come (the wake delay is 0.4 s).
QUIET = 2.0


def main(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("system")
        desktop.start_bus("session")
        start_logind_with_session(desktop, "c1")
        desktop.env["XDG_SESSION_ID"] = "c1"

        program = Program(desktop, binary)
        program.warp_to(300, 300)
        program.start()
        time.sleep(1.0)  # the session lookup is asynchronous

        emit_prepare_for_sleep(desktop, True)
        time.sleep(QUIET)
        assert program.overlay() is None, "going to sleep shows nothing"

        emit_prepare_for_sleep(desktop, False)
        assert program.wait_for_overlay() == (300, 300, 48, 72), "the tip on the pointer"
        time.sleep(3.0)
        assert program.overlay() is not None, "held for 8 s with the pointer still"
        program.wait_for_no_overlay(timeout=10)

        # Locked: the reveal waits for the unlock.
        session_call(desktop, "c1", "SetLockedHint", "true")
        time.sleep(0.5)
        emit_prepare_for_sleep(desktop, False)
        time.sleep(QUIET)
        assert program.overlay() is None, "a locked screen hides the reveal until the unlock"
        session_call(desktop, "c1", "SetLockedHint", "false")
        program.wait_for_overlay()
        assert program.terminate() == 0
    print("wake reveal test passed")


if __name__ == "__main__":
    main(sys.argv[1])
