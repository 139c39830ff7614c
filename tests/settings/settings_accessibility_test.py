"""The Settings window as assistive technology drives it (AT-SPI on a private session bus): every
switch turned through its accessible toggle action, which screen readers, switch access and
voice control use and which never clicks, does what it says, in the autostart folder or in the
stored preferences, and turned back undoes it.

    settings_accessibility_test.py SETTINGS_DRIVER
"""

import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "app"))
from desktop import Desktop, Lines, wait_until  # noqa: E402
from app_desktop import accessible_nodes, start_accessibility_bus  # noqa: E402

LOGIN = "Start Spotlark at Login"
CHECKS = "Automatically check for updates"
DOWNLOADS = "Automatically download updates"


def main(driver):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("session")
        start_accessibility_bus(desktop)
        config = os.path.join(desktop.tmp, "config")
        os.makedirs(config)
        autostart = os.path.join(config, "autostart")
        preferences = os.path.join(desktop.tmp, "preferences.json")
        env = dict(desktop.env, XDG_CONFIG_HOME=config, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        process = desktop.spawn([driver, preferences], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, env=env)
        out = Lines(process.stdout)
        out.expect(r"^ready$")
        process.stdin.write(b"show\n")
        process.stdin.flush()
        out.expect(r"^shown$")

        def stored(key, default):
            try:
                with open(preferences) as f:
                    return json.load(f).get(key, default)
            except (OSError, ValueError):
                return default

        # What each switch stands for, read from outside the program.
        effects = {
            LOGIN: lambda: os.path.isdir(autostart) and bool(os.listdir(autostart)),
            CHECKS: lambda: stored("updater.automaticallyChecksForUpdates", True),
            DOWNLOADS: lambda: stored("updater.automaticallyDownloadsUpdates", False),
        }
        nodes = accessible_nodes(desktop)

        def check_boxes():
            found = {node.name: node for node in nodes() or []
                     if node.getRoleName() == "check box"}
            return found if set(effects) <= set(found) else None

        boxes = wait_until(check_boxes, 30, "the Settings switches on the accessibility bus")
        wait_until(lambda: (lambda b: b and set(b) == set(effects))(check_boxes()), 10,
                   "exactly the three switches")

        def toggle(name):
            action = boxes[name].queryAction()
            names = [action.getName(index) for index in range(action.nActions)]
            # The toggle action, not a press: a press clicks, and a click works either way.
            chosen = next((names.index(n) for n in ("toggle", "Toggle") if n in names), None)
            assert chosen is not None, (name, names)
            assert action.doAction(chosen), (name, names)

        # Downloads before checks: the download switch is greyed out while checks are off.
        for name in (LOGIN, DOWNLOADS, CHECKS):
            before = effects[name]()
            toggle(name)
            wait_until(lambda: effects[name]() == (not before), 20, f"{name!r} to act")
            toggle(name)
            wait_until(lambda: effects[name]() == before, 20, f"{name!r} to act again")
            print(f"{name}: {before} -> {not before} -> {before}")

        process.stdin.write(b"quit\n")
        process.stdin.flush()
        assert process.wait(10) == 0
    print("settings_accessibility: all checks passed")


if __name__ == "__main__":
    main(sys.argv[1])
