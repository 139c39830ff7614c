"""The Update tab of a Spotlark that the package manager installed (dpkg lists the program among
the spotlark package's files, in a private dpkg database named by DPKG_ADMINDIR as dpkg reads
it): it says so, offers no automatic downloads, and does not check on its own until the user
asks. Beside it, the same program not listed by dpkg keeps the ordinary tab.

    settings_package_managed_test.py SETTINGS_DRIVER
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop  # noqa: E402
from settings_driver_process import SettingsDriver  # noqa: E402

CHECKS = "Automatically check for updates"
DOWNLOADS = "Automatically download updates"


def update_tab(driver_path, listed):
    with Desktop() as desktop:
        desktop.start_xvfb()
        admin = os.path.join(desktop.tmp, "dpkg")
        os.makedirs(os.path.join(admin, "info"))
        with open(os.path.join(admin, "info", "spotlark.list"), "w") as f:
            f.write("/.\n/usr\n/usr/bin\n")
            f.write((os.path.realpath(driver_path) if listed else "/usr/bin/spotlark") + "\n")
        env = dict(desktop.env, DPKG_ADMINDIR=admin)
        driver = SettingsDriver(desktop, driver_path, os.path.join(desktop.tmp, "prefs.json"),
                                env=env)
        driver.command("show", r"^shown$")
        driver.command("tab 1", r"^tab shown$")
        lines = driver.listing("texts", r"^(texts?|checked) ", "texts done")
        driver.quit()
        return lines


def main(driver):
    managed = update_tab(driver, listed=True)
    assert any("package manager" in line for line in managed), managed
    assert f"text {DOWNLOADS}" not in managed, managed
    assert f"text {CHECKS}" in managed and f"checked {CHECKS}" not in managed, managed

    ordinary = update_tab(driver, listed=False)
    assert not any("package manager" in line for line in ordinary), ordinary
    assert f"text {DOWNLOADS}" in ordinary, ordinary
    assert f"checked {CHECKS}" in ordinary, ordinary
    print("settings_package_managed: passed")


if __name__ == "__main__":
    main(sys.argv[1])
