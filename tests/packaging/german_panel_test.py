"""The panel speaks German: the real program, started with LANGUAGE=de under Xvfb with no tray
(so its panel opens as a window at start), names its controls in German where assistive
technology reads them (AT-SPI on a private session bus), and in English with LANGUAGE=en:de."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from app_desktop import (PANEL, Desktop, Program, accessible_nodes,  # noqa: E402
                         start_accessibility_bus, wait_for_window, wait_until)

GERMAN = {"Aktiviert", "Steuerung", "Größe", "Bewegungsschwelle", "Vergrößern", "Fadenkreuz"}
ENGLISH = {"Enabled", "Controls", "Size", "Movement Threshold", "Enlarge", "Crosshair"}


def panel_names(binary, language):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("session")
        start_accessibility_bus(desktop)
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
            program.env.pop(name, None)
        program.env.update({"LANG": "C.UTF-8", "LANGUAGE": language,
                            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        program.start()
        wait_for_window(program, PANEL)

        nodes = accessible_nodes(desktop)

        def names():
            found = {node.name for node in nodes() or [] if node.name}
            return found if len(found) > 10 else None

        shown = wait_until(names, 20, "the panel's controls on the accessibility bus")
        assert program.terminate() == 0, program.log()
        return shown


CASES = {"de": (GERMAN, ENGLISH), "en:de": (ENGLISH, GERMAN)}


def check(binary, language):
    expected, unexpected = CASES[language]
    shown = panel_names(binary, language)
    assert expected <= shown, (language, sorted(expected - shown), sorted(shown))
    assert not shown & unexpected, (language, sorted(shown & unexpected))
    print(f"LANGUAGE={language}: {sorted(expected)}")


def main(binary):
    # pyatspi binds to the first accessibility bus it meets: one process per language.
    for language in CASES:
        subprocess.run([sys.executable, __file__, binary, language], check=True)
    print("german panel test passed")


if __name__ == "__main__":
    if len(sys.argv) > 2:
        check(sys.argv[1], sys.argv[2])
    else:
        main(sys.argv[1])
