"""What the package tests do with a .deb: run Debian's tools on it, read its control fields,
relations and files, ask lintian about it, and install it into a private dpkg root."""

import os
import re
import subprocess

# dpkg --compare-versions' names of the relation operators
OPERATORS = {"<<": "lt", "<=": "le", "=": "eq", ">=": "ge", ">>": "gt"}


def run(*command, check=True, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} exited with {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return result


def make_packages(cpack, build, work):
    """Runs CPack on the build folder `build`, putting its packages into `work`."""
    run(cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", work)


def control_fields(deb):
    fields = {}
    for line in run("dpkg-deb", "-f", deb).stdout.splitlines():
        if not line.startswith(" "):
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def relations(field):
    """A relation field (Depends, Suggests, ...) as a list of entries, each the list of its
    alternatives as (package, operator, version), operator and version None when unversioned;
    no entries for a field the package does not have (None)."""
    entries = []
    for entry in field.split(",") if field else []:
        alternatives = []
        for alternative in entry.split("|"):
            match = re.fullmatch(
                r"\s*([a-z0-9][a-z0-9+.-]*)(?:\s*\((<<|<=|=|>=|>>)\s*([^\s)]+)\))?\s*", alternative)
            assert match, (alternative, field)
            alternatives.append(match.groups())
        entries.append(alternatives)
    return entries


def satisfies(version, operator, bound):
    return run("dpkg", "--compare-versions", version, OPERATORS[operator], bound,
               check=False).returncode == 0


def listing(deb):
    """The files of `deb` as {path: mode}, its symbolic links as {path: target} and its folders,
    each owned by root and 0755."""
    files, links, folders = {}, {}, []
    for line in run("dpkg-deb", "-c", deb).stdout.splitlines():
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        assert owner == "root/root", line
        path = path.removeprefix("./")
        if mode.startswith("d"):
            assert mode == "drwxr-xr-x", line
            folders.append(path)
        elif mode.startswith("l"):
            path, _, target = path.partition(" -> ")
            links[path] = target
        else:
            files[path] = mode
    return files, links, folders


def check_no_maintainer_scripts(deb, work):
    """Nothing for a maintainer script to leave behind: dpkg alone puts files in and takes them
    out."""
    control = os.path.join(work, "control-of-" + os.path.basename(deb))
    run("dpkg-deb", "--control", deb, control)
    assert sorted(os.listdir(control)) == ["control", "md5sums"], os.listdir(control)


def check_lintian(*debs):
    """Neither errors nor warnings for the packages, checked together so that lintian sees how
    they relate; its informational tags are printed."""
    result = run("lintian", "--tag-display-limit", "0", "--display-info", *debs, check=False)
    print(result.stdout, end="")
    issues = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
    assert not issues and result.returncode == 0, result.stdout + result.stderr


class DpkgRoot:
    """An empty dpkg database of its own under `folder`, which dpkg installs packages into and
    purges them from as on a system, leaving their dependencies on the system's packages
    unchecked."""

    def __init__(self, folder):
        self.folder = folder
        admin = os.path.join(folder, "var", "lib", "dpkg")
        for name in ["info", "updates", "triggers"]:
            os.makedirs(os.path.join(admin, name))
        open(os.path.join(admin, "status"), "w").close()
        self.dpkg = ("dpkg", f"--root={folder}", "--force-depends", "--force-not-root")

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def install(self, *debs):
        run(*self.dpkg, "--install", *debs)

    def purge(self, *packages):
        run(*self.dpkg, "--purge", *packages)

    def left(self):
        """What is there besides dpkg's own database."""
        return [os.path.relpath(os.path.join(folder, name), self.folder)
                for folder, subfolders, names in os.walk(self.folder)
                for name in names + subfolders
                if not os.path.join(folder, name).startswith(self.path("var"))]
