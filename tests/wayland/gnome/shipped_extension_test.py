"""What ships of the GNOME Shell extension, in both forms and in the archives for GNOME's
extensions website: generated from the one source with the build settings filled in, loadable by
the Shell each form is for, and with no way to switch on the Shell's unsafe mode or to read the
screen (those live in the test-only probe alone)."""

import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

BUILD = sys.argv[1]
UUID = os.environ["SPOTLARK_GNOME_EXTENSION_UUID"]
APP_ID = os.environ["SPOTLARK_APP_ID"]
FORBIDDEN = re.compile(r"unsafe|Screenshot|TestProbe|GLib\.getenv", re.IGNORECASE)


def check_form(form, files):
    script, metadata = files["extension.js"].decode(), json.loads(files["metadata.json"])
    assert metadata["uuid"] == UUID, metadata
    assert metadata["shell-version"] and all(re.fullmatch(r"\d+", version)
                                             for version in metadata["shell-version"]), metadata
    majors = [int(version) for version in metadata["shell-version"]]
    assert all(major < 45 for major in majors) if form == "imports" else \
        all(major >= 45 for major in majors), f"{form} form lists {majors}"
    assert "@" not in script.replace(f"'{UUID}'", ""), "a build setting was left unfilled"
    assert f"const SPOTLARK_BUS_NAME = '{APP_ID}';" in script
    match = FORBIDDEN.search(script)
    assert match is None, f"the {form} form ships {match.group(0)!r}"
    if form == "imports":
        assert re.search(r"^function init\(\)", script, re.MULTILINE)
        assert not re.search(r"^(import|export) ", script, re.MULTILINE)
    else:
        assert re.search(r"^export default class extends Extension", script, re.MULTILINE)
        assert "imports." not in script


def check_module_parses(path):
    """Outside the Shell a module gets as far as its first Shell import only if gjs could parse
    all of it; GNOME 45 and later are not on every test machine."""
    if not shutil.which("gjs"):
        print("gjs missing: the ES-module form was not parsed")
        return
    result = subprocess.run(["gjs", "-m", path], capture_output=True, text=True)
    assert "ImportError: Unable to load file from: resource:///org/gnome/shell/" in result.stderr, \
        result.stderr


def main():
    for form in ("imports", "modules"):
        folder = os.path.join(BUILD, "compositor", "gnome", form, UUID)
        files = {name: open(os.path.join(folder, name), "rb").read()
                 for name in sorted(os.listdir(folder))}
        assert sorted(files) == ["extension.js", "metadata.json"], sorted(files)
        check_form(form, files)
        if form == "modules":
            check_module_parses(os.path.join(folder, "extension.js"))
        archives = [name for name in os.listdir(BUILD)
                    if name.startswith("spotlark-gnome-extension_") and name.endswith(f"_{form}.zip")]
        assert len(archives) == 1, archives
        with zipfile.ZipFile(os.path.join(BUILD, archives[0])) as archive:
            assert sorted(archive.namelist()) == sorted(files), archive.namelist()
            for name, data in files.items():
                assert archive.read(name) == data, f"{archives[0]}: {name} differs"
        print(f"ok {form}")


if __name__ == "__main__":
    main()
