"""Spotlark speaks the user's language: the real program under Xvfb shows its texts where the
desktop reads them in German when the user's language is German, and in English (the language
of the source texts) when English comes first or no catalogue fits.

Each language lists texts that must show and texts that must not; `shown_texts` gathers what
the program shows. Windows that carry translated texts join by adding their texts to the table
and their reader to `shown_texts`."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from spotlark_program import Desktop, Program  # noqa: E402
from tray_menu import TrayHost  # noqa: E402

GERMAN = {"Beenden"}
ENGLISH = {"Quit"}

# (environment, texts that show, texts that must not show)
CASES = [
    ({"LANGUAGE": "de"}, GERMAN, ENGLISH),
    ({"LANGUAGE": "de_AT:en"}, GERMAN, ENGLISH),
    ({"LANG": "de_DE.UTF-8"}, GERMAN, ENGLISH),
    ({"LANGUAGE": "fr:de"}, GERMAN, ENGLISH),
    ({"LANGUAGE": "en:de"}, ENGLISH, GERMAN),
    ({"LANGUAGE": "fr"}, ENGLISH, GERMAN),
    ({"LANG": "C.UTF-8"}, ENGLISH, GERMAN),
]


def shown_texts(tray):
    return set(tray.menu_labels())


def run_case(binary, environment):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("session")
        tray = TrayHost(desktop)
        program = Program(desktop, binary)
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
            program.env.pop(name, None)
        program.env["LANG"] = "C.UTF-8"
        program.env.update(environment)
        program.start()
        texts = shown_texts(tray)
        assert program.terminate() == 0, program.log()
        return texts


def main(binary):
    failures = []
    for environment, expected, unexpected in CASES:
        texts = run_case(binary, environment)
        if not expected <= texts or texts & unexpected:
            failures.append(f"{environment}: shown {sorted(texts)}, expected {sorted(expected)} "
                            f"and none of {sorted(unexpected)}")
        else:
            print(f"{environment}: {sorted(texts)}")
    assert not failures, "\n".join(failures)


if __name__ == "__main__":
    main(sys.argv[1])
