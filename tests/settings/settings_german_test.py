"""The Settings window in German on a real X server, light and dark: every tab lays itself out
for its German texts (no label, button, field or tab smaller than its text needs), the interval
picker and the shortcut's key names speak German. Screenshots of each tab go to the folder
given as the third argument.

    settings_german_test.py SETTINGS_DRIVER CATALOGUE_FOLDER SCREENSHOTS
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, wait_until  # noqa: E402
from settings_driver_process import SettingsDriver  # noqa: E402

TABS = ["general", "update", "donation"]
# Texts of each tab that must read German, and English ones that must be gone.
GERMAN = {1: {"Stündlich", "Täglich", "Wöchentlich", "Monatlich"}}
ENGLISH = {1: {"Hourly", "Daily", "Weekly", "Monthly"}}


def run(driver_path, catalogues, screenshots, theme):
    with Desktop() as desktop:
        desktop.start_xvfb()
        preferences = os.path.join(desktop.tmp, "preferences.json")
        with open(preferences, "w") as f:
            # Control-Shift-F, stored as the recorder stores it.
            json.dump({"shortcut.showCursor": '{"carbonKeyCode":3,"carbonModifiers":4608}'}, f)
        env = dict(desktop.env, LANGUAGE="de", LANG="de_DE.UTF-8")
        driver = SettingsDriver(desktop, driver_path, preferences, catalogues, env=env)
        command = driver.command

        if theme == "dark":
            command("dark", r"^dark$")
        command("show", r"^shown$")
        wait_until(lambda: "active=1" in command("state", r"^state "), what="an active window")
        state = command("state", r"^state ")
        assert "text=Strg+Umschalt+F " in state, state

        problems = []
        for index, name in enumerate(TABS):
            command(f"tab {index}", r"^tab shown$")
            clipped = driver.listing("clipped", r"^clipped ", "clipped done")
            problems += [f"{theme} {name}: {line[len('clipped '):]}" for line in clipped]
            texts = {line[len("text "):] for line in driver.listing("texts", r"^texts? ",
                                                                      "texts done")}
            missing = GERMAN.get(index, set()) - texts
            english = ENGLISH.get(index, set()) & texts
            if missing or english:
                problems.append(f"{theme} {name}: German missing {sorted(missing)}, "
                                f"English shown {sorted(english)}")
            area = command("geometry", r"^geometry ").split()[1]
            subprocess.run(["import", "-window", "root", "-crop", area, "+repage",
                            os.path.join(screenshots, f"settings-de-{name}-{theme}.png")],
                           env=desktop.env, check=True)
        driver.quit()
        return problems


def main(driver, catalogues, screenshots):
    os.makedirs(screenshots, exist_ok=True)
    problems = run(driver, catalogues, screenshots, "light") + \
        run(driver, catalogues, screenshots, "dark")
    assert not problems, "\n".join(problems)
    print("settings_german: all tabs fit their German texts")


if __name__ == "__main__":
    main(*sys.argv[1:4])
