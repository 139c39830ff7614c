#!/usr/bin/env python3
"""The updater's desktop notification against a mocked notification server on a private
session bus: what it sends, that clicking it opens the update dialog, and that a desktop
without a notification server is noticed."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, Lines, wait_until  # noqa: E402

NOTIFICATIONS = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
MOCK = "org.freedesktop.DBus.Mock"

driver = sys.argv[1]


def gdbus(desktop, method, *args):
    return subprocess.run(["gdbus", "call", "--session", "-d", NOTIFICATIONS, "-o", PATH, "-m",
                           method, *args], env=desktop.env, check=True, capture_output=True,
                          text=True).stdout


def start_driver(desktop):
    env = dict(desktop.env, QT_QPA_PLATFORM="offscreen")
    process = desktop.spawn([driver, "notify"], env=env, stdout=subprocess.PIPE)
    return Lines(process.stdout)


def clicked_notification_opens_the_dialog():
    with Desktop() as desktop:
        desktop.start_bus("session")
        desktop.spawn(["/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon",
                       "--parameters", '{"capabilities": "actions body"}'],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["timeout", "20", "gdbus", "wait", "--session", NOTIFICATIONS],
                       env=desktop.env, check=True)
        lines = start_driver(desktop)
        lines.expect("^sent$")
        calls = wait_until(lambda: "Notify" in gdbus(desktop, f"{MOCK}.GetCalls") and
                           gdbus(desktop, f"{MOCK}.GetCalls"), what="the Notify call")
        for part in ("'Spotlark'", "'Spotlark 1.2.0 is available'", "'You have version 1.0.0.'",
                     "['default', 'Show Update']", "'desktop-entry': <'example.spotlark.Spotlark'>"):
            assert part in calls, f"{part} not in {calls}"
        # Another program's click, and a click on a notification that is not ours, do nothing.
        gdbus(desktop, f"{MOCK}.EmitSignal", NOTIFICATIONS, "ActionInvoked", "us",
              "[<uint32 7>, <'default'>]")
        gdbus(desktop, f"{MOCK}.EmitSignal", NOTIFICATIONS, "ActionInvoked", "us",
              "[<uint32 1>, <'other'>]")
        assert lines.drain(1.0) == [], lines.seen
        gdbus(desktop, f"{MOCK}.EmitSignal", NOTIFICATIONS, "ActionInvoked", "us",
              "[<uint32 1>, <'default'>]")
        lines.expect("^opened Software Update$")
        assert lines.seen == ["sent", "opened Software Update"], lines.seen


def missing_server_is_noticed():
    with Desktop() as desktop:
        desktop.start_bus("session")
        lines = start_driver(desktop)
        lines.expect("^sent$")
        lines.expect("^undelivered$", timeout=40)


clicked_notification_opens_the_dialog()
missing_server_is_noticed()
print("notification tests passed")
