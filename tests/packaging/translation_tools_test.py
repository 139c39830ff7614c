"""scripts/update-translations.sh as a developer meets it: it runs Qt 6's lupdate even when Qt 5's
tools come first on the PATH (qtchooser's wrapper, on any machine with Qt 5 development
packages), and its --check refuses a text filed under a context the program never looks up
(a tr() in a bare function), however well the catalogue translates it.

    translation_tools_test.py SOURCE_DIR QT6_LUPDATE
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

CATALOGUE = """<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>{context}</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
</context>
</TS>
"""

# The same text, once through a class lupdate and the program agree on, once through a bare
# function in a namespace, which lupdate files under the namespace while the program asks for
# its own context.
REACHABLE = """#include <QCoreApplication>
namespace demo {
class KeyNames final {
    Q_DECLARE_TR_FUNCTIONS(demo::KeyNames)
};
QString control() { return KeyNames::tr("Ctrl"); }
}  // namespace demo
"""
UNREACHABLE = """#include <QCoreApplication>
namespace demo {
namespace {
QString tr(const char* text) { return QCoreApplication::translate("demo::KeyNames", text); }
}  // namespace
QString control() { return tr("Ctrl"); }
}  // namespace demo
"""


def make_tree(parent, source_dir, source, context):
    tree = os.path.join(parent, "tree")
    os.makedirs(os.path.join(tree, "scripts"))
    os.makedirs(os.path.join(tree, "translations"))
    shutil.copy(os.path.join(source_dir, "scripts", "update-translations.sh"),
                os.path.join(tree, "scripts"))
    with open(os.path.join(tree, "demo.cpp"), "w") as f:
        f.write(source)
    with open(os.path.join(tree, "translations", "spotlark_de.ts"), "w") as f:
        f.write(CATALOGUE.format(context=context))
    return tree


def fake_qt5_path(parent):
    """A PATH whose first lupdate is what qtchooser runs when it finds no Qt 5 lupdate."""
    folder = os.path.join(parent, "qt5-bin")
    os.makedirs(folder)
    fake = os.path.join(folder, "lupdate")
    with open(fake, "w") as f:
        f.write("#!/bin/sh\necho \"lupdate: could not exec '/usr/lib/qt5/bin/lupdate': "
                "No such file or directory\" >&2\nexit 1\n")
    os.chmod(fake, os.stat(fake).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    return folder + os.pathsep + os.environ["PATH"]


def check(tree, env):
    return subprocess.run([os.path.join(tree, "scripts", "update-translations.sh"), "--check"],
                          env=env, capture_output=True, text=True)


def main(source_dir, qt6_lupdate):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        path = fake_qt5_path(work)
        ways = {
            "the build's lupdate": dict(os.environ, PATH=path, SPOTLARK_LUPDATE=qt6_lupdate),
            "qtpaths6's lupdate": {k: v for k, v in dict(os.environ, PATH=path).items()
                                   if k != "SPOTLARK_LUPDATE"},
        }
        cases = [("reachable", REACHABLE, "demo::KeyNames", 0),
                 ("unreachable", UNREACHABLE, "demo", 1)]
        for way, env in ways.items():
            for name, source, context, expected in cases:
                with tempfile.TemporaryDirectory(dir=work) as case:
                    tree = make_tree(case, source_dir, source, context)
                    result = check(tree, env)
                    output = result.stdout + result.stderr
                    if result.returncode != expected or "could not exec" in output:
                        failures.append(f"{way}, {name}: exit {result.returncode}, "
                                        f"expected {expected}:\n{output}")
                    elif expected and "no lookup reaches" not in output:
                        failures.append(f"{way}, {name}: failed without naming the cause:\n"
                                        f"{output}")
                    else:
                        print(f"{way}, {name}: exit {result.returncode} as expected")
        # A lupdate that is not Qt 6's is refused by name, not run.
        with tempfile.TemporaryDirectory(dir=work) as case:
            tree = make_tree(case, source_dir, REACHABLE, "demo::KeyNames")
            qt5 = os.path.join(path.split(os.pathsep)[0], "lupdate")
            result = check(tree, dict(os.environ, SPOTLARK_LUPDATE=qt5))
            if result.returncode == 0 or "is not Qt 6's lupdate" not in result.stderr:
                failures.append(f"a Qt 5 lupdate was not refused:\n{result.stderr}")
    assert not failures, "\n\n".join(failures)
    print("translation tools test passed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
