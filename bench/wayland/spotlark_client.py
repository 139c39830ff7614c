"""The real Spotlark as a Wayland client of a benchmark's compositor, with preferences that
reveal its overlay within the first tenth of a second of a to-and-fro motion after a rest."""

import json
import os
import subprocess
import time

PREFERENCES = {
    "welcome.hasShownWelcome": True,
    "cursorOverlay.movementThreshold": 20,
    "cursorOverlay.cooldownDuration": 0.5,
}
CONNECTED = "Connected to the compositor plugin"
PANEL_TITLE = "Spotlark"  # the window its panel opens as where there is no tray
START_TIMEOUT = 60.0


class SpotlarkClient:
    """Starts Spotlark through `session.spawn` in `session.env` plus `environment`, its
    configuration and log in `folder`, and waits until it speaks to its compositor plugin."""

    def __init__(self, session, folder, binary, style, environment=None):
        config = os.path.join(folder, "spotlark-config")
        os.makedirs(os.path.join(config, "spotlark"), exist_ok=True)
        with open(os.path.join(config, "spotlark", "preferences.json"), "w") as file:
            json.dump(dict(PREFERENCES, **{"cursorOverlay.style": style}), file)
        self.log_path = os.path.join(folder, "spotlark.log")
        env = dict(session.env, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="wayland",
                   **(environment or {}))
        with open(self.log_path, "w") as log:
            self.process = session.spawn([binary], env=env, stdout=log,
                                         stderr=subprocess.STDOUT)
        deadline = time.monotonic() + START_TIMEOUT
        while CONNECTED not in self.log():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"Spotlark did not connect to its plugin:\n{self.log()}")
            time.sleep(0.1)

    @property
    def pid(self):
        return self.process.pid

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
