#!/usr/bin/env python3
"""The updater's dialogs on a real X server: titles, the default button and Escape of the
new-version dialog, and the progress dialog's Cancel. Leaves a screenshot of each dialog in
SHOT_DIR.

Usage: windows_x11_test.py DRIVER SHOT_DIR"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, Lines, wait_until  # noqa: E402

driver, shot_dir = sys.argv[1], sys.argv[2]
os.makedirs(shot_dir, exist_ok=True)


def window(desktop, process, title):
    def search():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                "--name", f"^{title}$"],
                               env=desktop.env, capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    return wait_until(search, what=f"a window titled {title}")


def show(desktop, dialog, title):
    process = desktop.spawn([driver, "dialog", dialog], env=desktop.env, stdout=subprocess.PIPE)
    lines = Lines(process.stdout)
    identity = window(desktop, process, title)
    time.sleep(0.5)  # let the first paint finish before the picture
    subprocess.run(["import", "-window", identity, os.path.join(shot_dir, f"updater-{dialog}.png")],
                   env=desktop.env, check=True)
    return process, lines, identity


def key(desktop, identity, name):
    # A real key press (XTEST) into the focused dialog, as a user's keyboard makes it.
    subprocess.run(["xdotool", "windowfocus", "--sync", identity], env=desktop.env, check=True)
    subprocess.run(["xdotool", "key", name], env=desktop.env, check=True)


with Desktop() as desktop:
    desktop.start_xvfb()
    for dialog, title in (("up-to-date", "Software Update"), ("error", "Update Error"),
                          ("ready", "Software Update"), ("available-keyless", "Software Update")):
        process, _, _ = show(desktop, dialog, title)
        process.terminate()
        process.wait(10)

    # Return takes the default button, Download; Escape is "Remind Me Later".
    for pressed, expected in (("Return", "chose download"), ("Escape", "chose later")):
        process, lines, identity = show(desktop, "available", "Software Update")
        key(desktop, identity, pressed)
        lines.expect(f"^{expected}$")
        process.terminate()
        process.wait(10)

    # Closing the progress window stops the download it shows.
    process, lines, identity = show(desktop, "downloading", "Software Update")
    key(desktop, identity, "Escape")
    lines.expect("^cancelled$")
    process.wait(10)

print("window tests passed")
