"""The Debian package as users get it. Made by CPack from the built tree, it holds the program
and everything a desktop needs to list and show it, and nothing else; Debian's and freedesktop's
checkers accept it; it installs into a private dpkg root and purges from it without a trace; and
the program unpacked from it runs under Xvfb, finds its own German catalogue and quits cleanly on
SIGTERM.

    debian_package_test.py CPACK BUILD_DIR SOURCE_DIR VERSION APP_ID GNOME_EXTENSION_UUID
"""

import datetime
import gzip
import os
import re
import struct
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from debian_tools import (DpkgRoot, check_lintian, check_no_maintainer_scripts,  # noqa: E402
                          control_fields, listing, make_packages, relations, run)
from spotlark_program import Desktop, Program  # noqa: E402
from tray_menu import TrayHost  # noqa: E402

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def expected_files(app_id, extension_uuid):
    files = {
        "usr/bin/spotlark": "-rwxr-xr-x",
        f"usr/share/applications/{app_id}.desktop": "-rw-r--r--",
        f"usr/share/metainfo/{app_id}.metainfo.xml": "-rw-r--r--",
        f"usr/share/icons/hicolor/scalable/apps/{app_id}.svg": "-rw-r--r--",
        f"usr/share/icons/hicolor/symbolic/apps/{app_id}-symbolic.svg": "-rw-r--r--",
        "usr/share/man/man1/spotlark.1.gz": "-rw-r--r--",
        "usr/share/spotlark/translations/spotlark_de.qm": "-rw-r--r--",
        "usr/share/doc/spotlark/copyright": "-rw-r--r--",
        "usr/share/doc/spotlark/changelog.gz": "-rw-r--r--",
    }
    for size in ICON_SIZES:
        files[f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png"] = "-rw-r--r--"
    for name in ("extension.js", "metadata.json"):
        files[f"usr/share/gnome-shell/extensions/{extension_uuid}/{name}"] = "-rw-r--r--"
    return files


def check_control(deb, version):
    fields = control_fields(deb)
    for name, value in [("Package", "spotlark"), ("Version", version), ("Architecture", "amd64"),
                        ("Section", "utils"), ("Priority", "optional"), ("Source", "spotlark")]:
        assert fields.get(name) == value, (name, fields.get(name))
    assert re.fullmatch(r"[^<>]+ <[^@<>]+@[^@<>]+>", fields["Maintainer"]), fields["Maintainer"]
    assert fields["Homepage"].startswith("https://"), fields["Homepage"]
    # Computed by dpkg-shlibdeps from the program's libraries, with versions; the platform
    # plugin that Qt loads at run time is named by hand.
    depends = fields["Depends"]
    names = {entry.split()[0] for entry in depends.split(", ")}
    for package in ["libc6", "libstdc++6", "libqt6core6", "libqt6widgets6", "libxcb1",
                    "libxcb-xfixes0", "qt6-qpa-plugins"]:
        assert package in names, (package, depends)
    assert re.search(r"libqt6core6 \(>= 6\.[0-9.]+\)", depends), depends
    print("Depends:", depends)
    # KWin's effect, which brings KWin along, only where a user asks for it: apt installs
    # recommendations, and GNOME or X11 desktops want no KWin.
    suggested = {alternative[0] for entry in relations(fields.get("Suggests"))
                 for alternative in entry}
    assert "spotlark-kwin-effect" in suggested, fields.get("Suggests")
    for name in ["Depends", "Recommends", "Pre-Depends"]:
        assert "kwin" not in fields.get(name, ""), (name, fields[name])


def check_contents(deb, app_id, extension_uuid, work):
    files, links, _folders = listing(deb)
    assert links == {}, links
    expected = expected_files(app_id, extension_uuid)
    assert files == expected, "\n".join(
        [f"missing: {path}" for path in expected.keys() - files.keys()] +
        [f"unexpected: {path}" for path in files.keys() - expected.keys()] +
        [f"mode of {path}: {files[path]}" for path in files.keys() & expected.keys()
         if files[path] != expected[path]])
    check_no_maintainer_scripts(deb, work)


def check_icons(root, app_id):
    for size in ICON_SIZES:
        with open(f"{root}/usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png", "rb") as png:
            header = png.read(24)
        assert header[:8] == b"\x89PNG\r\n\x1a\n", size
        assert struct.unpack(">II", header[16:24]) == (size, size), (size, header[16:24])


def check_freedesktop_files(root, app_id):
    desktop_entry = f"{root}/usr/share/applications/{app_id}.desktop"
    result = run("desktop-file-validate", desktop_entry)
    assert result.stdout + result.stderr == "", result.stdout + result.stderr
    with open(desktop_entry) as file:
        entry = file.read()
    for line in ["Exec=spotlark", f"Icon={app_id}", "Categories=Utility;Accessibility;",
                 "StartupNotify=false"]:
        assert line in entry.splitlines(), line

    metainfo = f"{root}/usr/share/metainfo/{app_id}.metainfo.xml"
    # Errors and warnings fail; the default application id's example domain draws an info.
    for command in [("appstreamcli", "validate", "--no-net", metainfo),
                    ("appstreamcli", "validate-tree", "--no-net", root)]:
        result = run(*command)
        print(result.stdout, end="")
        issues = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
        assert not issues, f"{' '.join(command)}:\n{result.stdout}"


def check_release(root, source, version, work):
    """The changelog, the metainfo's release notes, the manual page and the project agree on the
    release."""
    changelog = os.path.join(work, "changelog")
    with gzip.open(f"{root}/usr/share/doc/spotlark/changelog.gz", "rt") as packed, \
            open(changelog, "w") as file:
        file.write(packed.read())
    assert run("dpkg-parsechangelog", "-l", changelog, "-S", "Version").stdout.strip() == version
    timestamp = int(run("dpkg-parsechangelog", "-l", changelog, "-S", "Timestamp").stdout)
    date = datetime.datetime.fromtimestamp(timestamp, datetime.timezone.utc).date().isoformat()

    with gzip.open(f"{root}/usr/share/man/man1/spotlark.1.gz", "rt") as manual:
        title = next(line for line in manual if line.startswith(".TH "))
    assert title.split('"')[1:4:2] == [date, f"Spotlark {version}"], (title, date)

    component = ElementTree.parse(
        next(os.scandir(f"{root}/usr/share/metainfo")).path).getroot()
    newest = component.find("releases/release")
    assert (newest.get("version"), newest.get("date")) == (version, date), \
        (newest.attrib, version, date)
    # Every screenshot is one of the repository's pictures, published under one address.
    for image in component.iter("image"):
        name = image.text.rsplit("/", 1)[-1]
        assert os.path.isfile(os.path.join(source, "docs", "images", name)), image.text


def check_install_and_purge(deb, work):
    """dpkg installs the files and takes every one of them away again."""
    root = DpkgRoot(os.path.join(work, "dpkg-root"))
    root.install(deb)
    assert os.access(root.path("usr", "bin", "spotlark"), os.X_OK)
    root.purge("spotlark")
    assert root.left() == [], root.left()


def check_program_runs(root, version):
    program_path = f"{root}/usr/bin/spotlark"
    result = run(program_path, "--version", env=dict(os.environ, DISPLAY=""))
    assert result.stdout == f"spotlark {version}\n", result.stdout
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("session")
        tray = TrayHost(desktop)
        program = Program(desktop, program_path)
        program.env.update(LANGUAGE="de", LANG="C.UTF-8")
        program.start()
        # The catalogue comes from the package's own share/ folder, next to its bin/.
        labels = tray.menu_labels()
        assert "Beenden" in labels, labels
        status = program.terminate()
        assert status == 0, (status, program.log())


def main(cpack, build, source, version, app_id, extension_uuid):
    with tempfile.TemporaryDirectory(prefix="spotlark-test-") as work:
        make_packages(cpack, build, work)
        deb = os.path.join(work, f"spotlark_{version}_amd64.deb")
        assert os.path.isfile(deb), os.listdir(work)
        check_control(deb, version)
        check_contents(deb, app_id, extension_uuid, work)
        root = os.path.join(work, "root")
        run("dpkg-deb", "-x", deb, root)
        check_icons(root, app_id)
        check_freedesktop_files(root, app_id)
        check_release(root, source, version, work)
        check_lintian(deb)
        check_install_and_purge(deb, work)
        check_program_runs(root, version)


if __name__ == "__main__":
    main(*sys.argv[1:7])
