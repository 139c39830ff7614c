"""DesktopSystemEvents against private system and session buses (logind and the screen saver
service mocked with python-dbusmock) and a private X server."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, Lines, wait_until  # noqa: E402
from dbusmocks import (LOGIN1, MANAGER, MOCK, emit_active_changed,  # noqa: E402
                       emit_prepare_for_sleep, gdbus, session_call, start_logind_with_session,
                       start_mock)

from Xlib import X, display as xdisplay  # noqa: E402

QUIET = 1.5
UNAVAILABLE = "spotlark.session: logind is not available"


class Driver:
    def __init__(self, desktop, path, env):
        self.process = desktop.spawn([path], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.out = Lines(self.process.stdout)
        self.log = Lines(self.process.stderr)
        self.out.expect(r"^ready$")

    def locked(self):
        self.process.stdin.write(b"locked?\n")
        self.process.stdin.flush()
        return self.out.expect(r"^locked ") == "locked true"

    def expect_only(self, event):
        self.out.expect(rf"^{event}$")
        assert self.out.drain(QUIET) == [], f"more than one event for {event}"

    def expect_nothing(self, what):
        assert self.out.drain(QUIET) == [], f"an event for {what}"

    def quit(self):
        self.process.stdin.write(b"quit\n")
        self.process.stdin.flush()
        self.out.expect(r"^willTerminate$")
        assert self.process.wait(10) == 0


def with_logind_and_screen_saver(driver_path):
    with Desktop() as desktop:
        display = desktop.start_xvfb()
        desktop.start_bus("system")
        desktop.start_bus("session")
        start_logind_with_session(desktop, "c1")
        # Locked before we start: the first read of LockedHint must find it.
        session_call(desktop, "c1", "SetLockedHint", "true")

        env = dict(desktop.env, XDG_SESSION_ID="c1")
        driver = Driver(desktop, driver_path, env)
        wait_until(driver.locked, what="the initial LockedHint read")

        emit_prepare_for_sleep(desktop, True)
        driver.expect_nothing("going to sleep")
        emit_prepare_for_sleep(desktop, False)
        driver.expect_only("didWake")

        session_call(desktop, "c1", "SetLockedHint", "false")
        driver.expect_only("screenUnlocked")
        assert not driver.locked()
        session_call(desktop, "c1", "SetLockedHint", "false")
        driver.expect_nothing("LockedHint staying false")
        session_call(desktop, "c1", "SetLockedHint", "true")
        driver.expect_nothing("locking")
        assert driver.locked()
        session_call(desktop, "c1", "Unlock")
        driver.expect_only("screenUnlocked")

        emit_active_changed(desktop, True)
        driver.expect_nothing("the screen saver starting")
        emit_active_changed(desktop, False)
        driver.expect_only("screensaverStopped")

        # The X screen saver (what DPMS off also turns on) activating and ending.
        x = xdisplay.Display(display)
        x.force_screen_saver(X.ScreenSaverActive)
        x.sync()
        driver.expect_nothing("the display blanking")
        x.force_screen_saver(X.ScreenSaverReset)
        x.sync()
        driver.expect_only("screensDidWake")
        x.close()

        assert UNAVAILABLE not in "\n".join(driver.log.drain(0.2))
        driver.quit()


def session_found_by_process(driver_path):
    with Desktop() as desktop:
        desktop.start_bus("system")
        desktop.start_bus("session")
        start_mock(desktop, "system", "--template", "logind")
        gdbus(desktop, "system", LOGIN1, MANAGER, f"{MOCK}.AddSession", "c2", "seat0", "1000",
              "user", "true")
        session_call(desktop, "c2", "SetLockedHint", "true")
        # logind answers any process of the session with that session.
        gdbus(desktop, "system", LOGIN1, MANAGER, f"{MOCK}.AddMethod",
              "org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
              'ret = "/org/freedesktop/login1/session/c2"')
        env = dict(desktop.env)
        env.pop("XDG_SESSION_ID", None)
        driver = Driver(desktop, driver_path, env)
        wait_until(driver.locked, what="the session found by process id")
        session_call(desktop, "c2", "Unlock")
        driver.expect_only("screenUnlocked")
        driver.quit()


def without_logind(driver_path, system_bus_up):
    with Desktop() as desktop:
        if system_bus_up:
            desktop.start_bus("system")
        else:
            desktop.env["DBUS_SYSTEM_BUS_ADDRESS"] = f"unix:path={desktop.tmp}/absent.sock"
        desktop.start_bus("session")
        env = dict(desktop.env, XDG_SESSION_ID="c1")
        driver = Driver(desktop, driver_path, env)
        wait_until(lambda: any(UNAVAILABLE in line for line in driver.log.seen + 
                               driver.log.drain(0.1)),
                   what="the log line about logind")
        assert not driver.locked()
        assert not driver.locked(), "the driver stopped answering"
        driver.quit()
        lines = driver.log.seen + driver.log.drain(0.5)
        assert sum(UNAVAILABLE in line for line in lines) == 1, lines


def main(driver_path):
    os.environ["QT_MESSAGE_PATTERN"] = "%{category}: %{message}"
    with_logind_and_screen_saver(driver_path)
    session_found_by_process(driver_path)
    without_logind(driver_path, system_bus_up=True)
    without_logind(driver_path, system_bus_up=False)
    print("session_dbus: all checks passed")


if __name__ == "__main__":
    main(sys.argv[1])
