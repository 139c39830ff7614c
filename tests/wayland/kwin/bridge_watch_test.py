"""When Spotlark dies (kill -9) or hangs, Spotlark's KWin effect shows the cursor again and drops
the overlay by itself; while Spotlark keeps calling, it keeps both."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bridge_player import APP_ID, BRIDGE_VERSION, BridgePlayer  # noqa: E402
from frames import capture  # noqa: E402
from kwin_bridge import kwin_with_bridge  # noqa: E402
from kwin_session import run_test, wait_until  # noqa: E402

PLAYER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                      "bridge_player.py")
NAME_GONE = "Spotlark's bus name changed its owner"
HUNG = "Spotlark stopped answering"


def overlay_drawn(session):
    return capture(session).box_of(lambda c: c == (0, 255, 0), (200, 100, 400, 300)) is not None


def hold(session, mode):
    """A Spotlark in another process holding a shown overlay and a hidden cursor."""
    process = session.spawn(["/usr/bin/python3", PLAYER, "hold",
                             session.env["DBUS_SESSION_BUS_ADDRESS"], APP_ID, mode],
                            stdout=subprocess.PIPE, stderr=None, text=True)
    assert process.stdout.readline().strip() == "ready"
    assert session.cursor_hidden() and overlay_drawn(session)
    return process


def main():
    with kwin_with_bridge(pointer=(300, 200)) as (session, pointer, observer):
        observer.bus.release_name(APP_ID)  # the holders own it in turn; this only listens
        resets = lambda: [arguments[0] for _, arguments in observer.received("Reset")]

        # Alive: calls every 0.2 s keep everything for as long as they come.
        holder = hold(session, "keep-alive")
        observer.pump(2.5)
        assert resets() == [], f"a living Spotlark was reset: {resets()}"
        assert session.cursor_hidden() and overlay_drawn(session), "a living Spotlark lost it"

        # Killed: the name loses its owner and everything goes at once.
        holder.send_signal(signal.SIGKILL)
        holder.wait()
        wait_until(lambda: not session.cursor_hidden(), what="the cursor after kill -9")
        wait_until(lambda: not overlay_drawn(session), what="the overlay to go after kill -9")
        observer.wait_for(lambda: resets() == [NAME_GONE], what=f"the reset after kill -9 (got {resets()})")

        # Hung: still owning its name but silent; after a second everything goes.
        holder = hold(session, "keep-alive")
        holder.send_signal(signal.SIGSTOP)
        stopped_at = time.monotonic()
        wait_until(lambda: not session.cursor_hidden(), what="the cursor after a hang")
        # The last call came at most 0.2 s before the stop; the limit is 1 s after it.
        assert time.monotonic() - stopped_at > 0.7, "the cursor came back while Spotlark answered"
        wait_until(lambda: not overlay_drawn(session), what="the overlay to go after a hang")
        observer.wait_for(lambda: resets()[-1:] == [HUNG], what="the reset after a hang")
        holder.send_signal(signal.SIGKILL)
        holder.wait()

        # Spotlark that never calls KeepAlive is treated as hung too.
        holder = hold(session, "silent")
        wait_until(lambda: not session.cursor_hidden(), what="the cursor without keep-alive")
        observer.wait_for(lambda: resets()[-1:] == [HUNG], what="the reset without keep-alive")
        holder.kill()
        holder.wait()

        # The effect waits for the next Spotlark.
        player = BridgePlayer(session.env["DBUS_SESSION_BUS_ADDRESS"])
        assert player.hello()[0] == BRIDGE_VERSION
        player.set_cursor_hidden(True)
        assert session.cursor_hidden()
        player.close()
        wait_until(lambda: not session.cursor_hidden(), what="the cursor after the name's release")
    print("watch test passed")


if __name__ == "__main__":
    run_test(main)
