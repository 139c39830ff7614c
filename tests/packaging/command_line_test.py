"""spotlark's command line, run with no display and no bus at all: --help and --version answer
and exit 0 without starting the program, anything else is a usage error with status 2, the
help speaks the user's language, and starting without a display is a plain error."""

import os
import subprocess
import sys
import tempfile


def run(binary, arguments, language=None):
    with tempfile.TemporaryDirectory(prefix="spotlark-test-") as home:
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE",
                               "LC_ALL", "LC_MESSAGES", "LANG")}
        env.update(DBUS_SESSION_BUS_ADDRESS="disabled:", XDG_CONFIG_HOME=home,
                   XDG_RUNTIME_DIR=home, LANG="C.UTF-8")
        if language:
            env["LANGUAGE"] = language
        result = subprocess.run([binary, *arguments], env=env, capture_output=True, text=True,
                                timeout=30)
        # Answering the command line must not start Spotlark (which writes its settings).
        assert os.listdir(home) == [], (arguments, os.listdir(home))
        return result


def main(binary, version):
    help_shows = ["Usage: ", "spotlark helps you find the mouse pointer", "-h, --help",
                  "-v, --version", "Show the version and exit."]
    # (arguments, language, exit status, what stdout holds (a string: all it holds),
    #  what stderr holds)
    cases = [
        (["--version"], None, 0, f"spotlark {version}\n", []),
        (["-v"], None, 0, f"spotlark {version}\n", []),
        (["--help"], None, 0, help_shows, []),
        (["-h"], None, 0, help_shows, []),
        (["--bogus"], None, 2, [], ["spotlark: Unknown option 'bogus'.",
                                    "Try 'spotlark --help' for more information."]),
        (["-x"], None, 2, [], ["Unknown option 'x'."]),
        (["--help=all"], None, 2, [], ["Unexpected value after '--help'."]),
        (["extra"], None, 2, [], ["spotlark: Unexpected argument 'extra'."]),
        (["--version", "extra"], None, 2, [], ["Unexpected argument 'extra'."]),
        (["--help"], "de", 0, ["Spotlark hilft Ihnen, den Mauszeiger zu finden",
                               "Diese Hilfe anzeigen und beenden.", "Optionen:"], []),
        (["--bogus"], "de", 2, [], ["Weitere Informationen erhalten Sie mit „spotlark --help“."]),
        (["--version"], "de", 0, f"spotlark {version}\n", []),
        # Starting Spotlark itself with no display says so instead of aborting in Qt.
        ([], None, 1, [], ["Spotlark: there is no X11 display to run on (DISPLAY is not set)."]),
    ]
    failures = []
    for arguments, language, status, stdout_holds, stderr_holds in cases:
        result = run(binary, arguments, language)
        problems = []
        if result.returncode != status:
            problems.append(f"exit status {result.returncode}, expected {status}")
        if isinstance(stdout_holds, str):
            if result.stdout != stdout_holds:
                problems.append(f"stdout is not {stdout_holds!r}")
        else:
            problems += [f"stdout lacks {text!r}" for text in stdout_holds
                         if text.lower() not in result.stdout.lower()]
        problems += [f"stderr lacks {text!r}" for text in stderr_holds if text not in result.stderr]
        if status == 0 and result.stderr:
            problems.append("something on stderr")
        if status != 0 and result.stdout:
            problems.append("something on stdout")
        if problems:
            failures.append(f"{arguments} LANGUAGE={language}: {'; '.join(problems)}\n"
                            f"  stdout: {result.stdout!r}\n  stderr: {result.stderr!r}")
    assert not failures, "\n".join(failures)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
