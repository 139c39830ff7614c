"""A private Xvfb with a system tray and one Spotlark on it, with a throw-away configuration."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, display


class XSession:
    """Starts Xvfb, a tray and Spotlark; `close` stops them and removes every file they made.

    The tray is there because users have one: without it Spotlark shows its panel as a
    window, which the pointer and the overlay would cross, and the figures would include
    the panel's repaints. With `spotlark` None only the desktop runs.
    """

    def __init__(self, spotlark, preferences):
        self.directory = tempfile.mkdtemp(prefix='spotlark-bench-')
        self.xvfb = None
        self.tray = None
        self.spotlark = None
        try:
            self.display = self._start_xvfb()
            self._start_tray()
            if spotlark is not None:
                self.start_spotlark(spotlark, preferences)
        except BaseException:
            self.close()
            raise

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        with open(self._path('xvfb.log'), 'w') as log:
            self.xvfb = subprocess.Popen(
                ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x800x24',
                 '-nolisten', 'tcp', '-noreset', '-retro'],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            raise RuntimeError(f'Xvfb did not start; see {self._path("xvfb.log")}')
        return ':' + number

    def _start_tray(self):
        if shutil.which('trayer') is None:
            raise RuntimeError('the benchmark needs trayer for a system tray '
                               '(scripts/install-deps.sh tests installs it)')
        self.tray = subprocess.Popen(
            ['trayer', '--edge', 'top', '--align', 'right', '--widthtype', 'request',
             '--height', '24'], env=dict(os.environ, DISPLAY=self.display),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Spotlark looks for a tray once, at start: wait until the tray owns its selection.
        connection = display.Display(self.display)
        try:
            selection = connection.intern_atom('_NET_SYSTEM_TRAY_S0')
            deadline = time.monotonic() + 10
            while connection.get_selection_owner(selection) == X.NONE:
                if time.monotonic() > deadline:
                    raise RuntimeError('the tray did not start')
                time.sleep(0.05)
        finally:
            connection.close()

    def start_spotlark(self, spotlark, preferences):
        """Starts Spotlark on this desktop; a session made without one may start it later."""
        config = self._path('config')
        runtime = self._path('runtime')
        os.makedirs(os.path.join(config, 'spotlark'))
        os.mkdir(runtime, 0o700)
        with open(os.path.join(config, 'spotlark', 'preferences.json'), 'w') as file:
            json.dump(preferences, file)
        environment = dict(os.environ, DISPLAY=self.display, XDG_CONFIG_HOME=config,
                           XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS='disabled:',
                           QT_QPA_PLATFORM='xcb')
        self.log_path = self._path('spotlark.log')
        with open(self.log_path, 'w') as log:
            self.spotlark = subprocess.Popen([spotlark], env=environment,
                                             stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def _path(self, name):
        return os.path.join(self.directory, name)

    def spotlark_log(self):
        with open(self.log_path) as log:
            return log.read()

    def close(self):
        for process in (self.spotlark, self.tray, self.xvfb):
            if process is None or process.poll() is not None:
                continue
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(self.directory, ignore_errors=True)
