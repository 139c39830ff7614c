"""What Spotlark costs on KWin: KWin's and Spotlark's CPU and wake-ups, and the frames KWin
paints, in a headless KWin with fake input, in the conditions of sequence.py. The reference is
KWin without the effect whose own cursor is, for the while, a translucent picture of the size of
Spotlark's overlay: KWin moving a picture of that size with the pointer by itself, the job the
effect does in place of the cursor it hides.

    bench/wayland/run.sh kwin BUILD_DIR [--window SECONDS] [--rounds N] [--each-round]
"""

import contextlib
import os
import re
import sys
import tempfile
import time

import dbus

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "wayland", "support"))
import sequence  # noqa: E402
from fake_input import FakeInput  # noqa: E402
from kwin_session import KWinSession  # noqa: E402
from sampling import frames_column  # noqa: E402
from renderer_threads import RendererWakeups  # noqa: E402
from spotlark_client import PANEL_TITLE, SpotlarkClient  # noqa: E402
from xcursor import write_theme  # noqa: E402

CURSOR = ("breeze_cursors", 24)  # the theme and size the tests' KWin sessions show
REFERENCE_THEME = "spotlark-bench-reference"
REFERENCE_COLOUR = 0xc0c02060  # premultiplied ARGB, translucent as the overlay's edges are
CURSOR_CHANGED = 5  # KGlobalSettings' change type for the cursor theme
# KWin's scripts can close windows; what one prints goes to KWin's log.
CLOSE_SCRIPT = """
const windows = (workspace.windowList ? workspace.windowList() : workspace.clientList())
    .filter(window => window.caption === %r);
windows.forEach(window => window.closeWindow());
print("spotlark-bench: closed " + windows.length + " windows");
"""


class KWinFrames:
    """The frames KWin paints, as the test probe effect counts them."""

    def __init__(self, session):
        self.session = session

    def start(self):
        self.session.probe().StartCounting()

    def stop(self):
        return {frames_column("KWin"): int(self.session.probe().CountedFrames())}


class KWinBench(sequence.Compositor):
    def __init__(self, session, build, themes, style):
        session.load_effect("spotlarkprobe")
        super().__init__("KWin", ".".join(map(str, session.version)), session.kwin.pid,
                         session.env["DBUS_SESSION_BUS_ADDRESS"], FakeInput(session),
                         [KWinFrames(session), RendererWakeups("KWin", session.kwin.pid)])
        self.session = session
        self.build = build
        self.style = style
        self.themes = themes
        self._scripts = 0
        self.pointer.move_to(640, 400)
        self.set_cursor(*CURSOR)

    def set_cursor(self, theme, size):
        """Switches KWin's cursor theme as Plasma's settings do."""
        with open(os.path.join(self.session.env["XDG_CONFIG_HOME"], "kcminputrc"), "w") as rc:
            rc.write(f"[Mouse]\ncursorTheme={theme}\ncursorSize={size}\n")
        change = dbus.lowlevel.SignalMessage("/KGlobalSettings", "org.kde.KGlobalSettings",
                                             "notifyChange")
        change.append(dbus.Int32(CURSOR_CHANGED), dbus.Int32(0))
        self.session.bus.send_message(change)
        self.session.bus.flush()

    def load_plugin(self):
        self.session.load_effect("spotlark")

    def unload_plugin(self):
        self.session.unload_effect("spotlark")

    def start_spotlark(self):
        spotlark = SpotlarkClient(self.session, self.session.path(),
                                  os.path.join(self.build, "app", "spotlark"), self.style,
                                  {"XDG_CURRENT_DESKTOP": "KDE"})
        deadline = time.monotonic() + 20
        while not self._close_windows(PANEL_TITLE):
            if time.monotonic() > deadline:
                raise RuntimeError("Spotlark's panel window did not appear")
            time.sleep(0.5)
        return spotlark

    def _close_windows(self, title):
        """How many windows titled `title` a KWin script closed."""
        self._scripts += 1
        path = self.session.path(f"close-{self._scripts}.js")
        with open(path, "w") as script:
            script.write(CLOSE_SCRIPT % title)
        scripting = dbus.Interface(self.session.bus.get_object("org.kde.KWin", "/Scripting",
                                                               introspect=False),
                                   "org.kde.kwin.Scripting")
        scripting.loadScript(path, f"spotlark-bench-close-{self._scripts}")
        scripting.start()
        for _ in range(50):
            with open(self.session.log_path, errors="replace") as log:
                said = re.findall(r"spotlark-bench: closed (\d+) windows", log.read())
            if len(said) == self._scripts:
                return int(said[-1])
            time.sleep(0.1)
        raise RuntimeError("KWin did not run the script that closes windows")

    @contextlib.contextmanager
    def reference(self, width, height):
        write_theme(self.themes, REFERENCE_THEME, width, height, REFERENCE_COLOUR)
        self.set_cursor(REFERENCE_THEME, max(width, height))
        try:
            yield f"reference: KWin's own cursor, a {width} × {height} picture"
        finally:
            self.set_cursor(*CURSOR)


def main():
    options = sequence.options(__doc__)
    with tempfile.TemporaryDirectory(prefix="spotlark-bench-cursors-") as themes:
        # The theme comes from KWin's settings, which it reads again when told, and not from
        # the environment, which it reads once.
        environment = {"XCURSOR_THEME": "", "XCURSOR_SIZE": "",
                       "XCURSOR_PATH": f"{themes}:/usr/share/icons"}
        with KWinSession(os.path.join(options.build, "compositor", "kwin"),
                         os.path.join(options.build, "tests", "wayland", "fakeinput",
                                      "spotlark-fake-input"), environment) as session:
            bench = KWinBench(session, options.build, themes, options.style)
            result = sequence.run(bench, options.window, options.rounds)
    sequence.report(result, bench, options.each_round)


if __name__ == "__main__":
    main()
