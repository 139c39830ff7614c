"""Mocked logind and screen-saver services on private buses (python-dbusmock), driven with
gdbus as the real services would signal."""

import subprocess

LOGIN1 = "org.freedesktop.login1"
MANAGER = "/org/freedesktop/login1"
MOCK = "org.freedesktop.DBus.Mock"
SAVER = "org.freedesktop.ScreenSaver"


def gdbus(desktop, bus, dest, path, method, *args):
    subprocess.run(["gdbus", "call", f"--{bus}", "-d", dest, "-o", path, "-m", method, *args],
                   env=desktop.env, check=True, stdout=subprocess.DEVNULL)


def session_call(desktop, session, method, *args):
    gdbus(desktop, "system", LOGIN1, f"{MANAGER}/session/{session}",
          f"org.freedesktop.login1.Session.{method}", *args)


def emit_prepare_for_sleep(desktop, going_to_sleep):
    gdbus(desktop, "system", LOGIN1, MANAGER, f"{MOCK}.EmitSignal",
          "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
          f"[<{'true' if going_to_sleep else 'false'}>]")


def emit_active_changed(desktop, active):
    gdbus(desktop, "session", SAVER, "/org/freedesktop/ScreenSaver", f"{MOCK}.EmitSignal",
          SAVER, "ActiveChanged", "b", f"[<{'true' if active else 'false'}>]")


def start_mock(desktop, bus, *args):
    desktop.spawn(["/usr/bin/python3", "-m", "dbusmock", *args], stdout=subprocess.DEVNULL,
                  stderr=subprocess.DEVNULL)
    name = LOGIN1 if "--template" in args else args[0]
    subprocess.run(["timeout", "20", "gdbus", "wait", f"--{bus}", name], env=desktop.env,
                   check=True)


def start_logind_with_session(desktop, session):
    """A mocked logind with one session, and a mocked screen-saver service."""
    start_mock(desktop, "system", "--template", "logind")
    start_mock(desktop, "session", SAVER, "/org/freedesktop/ScreenSaver", SAVER)
    gdbus(desktop, "system", LOGIN1, MANAGER, f"{MOCK}.AddSession", session, "seat0", "1000",
          "user", "true")
