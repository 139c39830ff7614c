"""The KWin effect's Debian package, beside the main package, one case a run:

- package: made by CPack from the effect's own build, it holds the effect beside KWin's own
  effects and the link to the main package's documentation, nothing else; it depends on the
  main package of the same version, on exactly the KWin release of this machine (any Debian
  revision of it, no other release) and on the libraries dpkg-shlibdeps finds; lintian accepts
  both packages together; dpkg installs and purges them in a private root without a trace; and
  apt would install both on this machine with nothing else of KWin's.
- session: with the two packages' files at their installed places (an overlay on /usr in a
  private mount namespace) and nothing on Qt's plugin path, starting the installed Spotlark in
  a headless KWin is all it takes for KWin to load the effect, which serves the bridge, and
  Spotlark unloads it again when it quits.

    kwin_effect_package_test.py package|session CPACK BUILD_DIR EFFECT_DIR VERSION APP_ID
    kwin_effect_package_test.py installed ROOT APP_ID     (the session, in its namespace)

Skips where the effect or its package was not made, and where the session cannot have its
own mounts.
"""

import filecmp
import json
import os
import re
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wayland",
                                "support"))
from debian_tools import (DpkgRoot, check_lintian, check_no_maintainer_scripts,  # noqa: E402
                          control_fields, listing, make_packages, relations, run, satisfies)
from kwin_session import SKIP, KWinSession, Skip, run_test, wait_until  # noqa: E402

PACKAGE = "spotlark-kwin-effect"
BRIDGE_NAME = "example.spotlark.CompositorBridge"


def make_both(cpack, build, effect_build, version, work):
    if not effect_build or not os.path.isfile(os.path.join(effect_build, "CPackConfig.cmake")):
        raise Skip("the KWin effect's package is not made here: KWin's development files from "
                   "Debian's packages are missing (scripts/install-deps.sh kwin)")
    make_packages(cpack, build, work)
    make_packages(cpack, effect_build, work)
    debs = [os.path.join(work, f"{name}_{version}_amd64.deb") for name in ["spotlark", PACKAGE]]
    for deb in debs:
        assert os.path.isfile(deb), (deb, os.listdir(work))
    return debs


def installed_version(package):
    return run("dpkg-query", "--show", "--showformat=${Version}", package).stdout


def other_releases(version):
    """Versions of kwin-wayland the effect must refuse, made from this machine's `version`: the
    bug fix release before and after, the next feature release and the next major one."""
    epoch, _, rest = version.rpartition(":")
    epoch = epoch + ":" if epoch else ""
    major, minor, patch = (int(number) for number in
                           re.match(r"([0-9]+)\.([0-9]+)\.([0-9]+)", rest).groups())
    releases = [(major, minor, patch + 1), (major, minor + 1, 0), (major + 1, 0, 0)]
    if patch > 0:
        releases.append((major, minor, patch - 1))
    return [f"{epoch}{'.'.join(map(str, release))}-1" for release in releases]


def check_control(main, deb, version):
    fields = control_fields(deb)
    main_fields = control_fields(main)
    for name, value in [("Package", PACKAGE), ("Version", version), ("Section", "kde"),
                        ("Priority", "optional"), ("Source", "spotlark")]:
        assert fields.get(name) == value, (name, fields.get(name))
    for name in ["Architecture", "Maintainer", "Homepage"]:
        assert fields[name] == main_fields[name], (name, fields[name], main_fields[name])
    kwin = installed_version("kwin-wayland")
    upstream = re.search(r"([0-9]+\.[0-9]+\.[0-9]+)", kwin).group(1)
    assert fields["Description"].startswith("KWin effect for Spotlark"), fields["Description"]
    long_description = run("dpkg-deb", "-f", deb, "Description").stdout
    assert f"for KWin {upstream}." in long_description, long_description

    print("Depends:", fields["Depends"])
    depends = relations(fields["Depends"])
    assert [("spotlark", "=", version)] in depends, depends
    bounds = [alternatives[0] for alternatives in depends if alternatives[0][0] == "kwin-wayland"]
    assert all(len(alternatives) == 1 for alternatives in depends
               if alternatives[0][0] == "kwin-wayland"), depends
    assert all(operator for _name, operator, _bound in bounds), bounds

    def accepts(candidate):
        return all(satisfies(candidate, operator, bound) for _name, operator, bound in bounds)
    # Debian's rebuilds and updates of this release
    for candidate in [kwin, kwin + "+b1", kwin.rsplit("-", 1)[0] + "-99"]:
        assert accepts(candidate), (candidate, bounds)
    for candidate in other_releases(kwin):
        assert not accepts(candidate), (candidate, bounds)
    # The libraries, from dpkg-shlibdeps with versions: KWin's own among them.
    names = {alternatives[0][0] for alternatives in depends}
    assert "libc6" in names and any(name.startswith("libkwin") for name in names), names


def kwin_effects_folder():
    """Where KWin's own effects' configuration modules are, from its packages' file lists: the
    effects of others go beside them, under plugins/ instead of configs/."""
    for package in ["kwin-common", "kwin-wayland"]:
        for path in run("dpkg-query", "--listfiles", package, check=False).stdout.splitlines():
            if re.search(r"/plugins/kwin/effects/configs/[^/]+\.so$", path):
                return os.path.dirname(os.path.dirname(path)).lstrip("/")
    raise AssertionError("no effect of KWin's own in its packages")


def check_contents(deb, work):
    files, links, _folders = listing(deb)
    effect = f"{kwin_effects_folder()}/plugins/spotlark.so"
    assert files == {effect: "-rw-r--r--"}, files
    assert links == {f"usr/share/doc/{PACKAGE}": "spotlark"}, links
    check_no_maintainer_scripts(deb, work)
    return effect


def check_install_and_purge(main, deb, effect, work):
    """The documentation link leads to the main package's copyright; the effect goes without
    the main package, and both without a trace."""
    root = DpkgRoot(os.path.join(work, "dpkg-root"))
    root.install(main, deb)
    assert os.path.isfile(root.path(effect)), effect
    assert os.path.isfile(root.path("usr", "share", "doc", PACKAGE, "copyright"))
    root.purge(PACKAGE)
    assert not os.path.lexists(root.path(effect))
    assert not os.path.lexists(root.path("usr", "share", "doc", PACKAGE))
    assert os.access(root.path("usr", "bin", "spotlark"), os.X_OK)
    root.purge("spotlark")
    assert root.left() == [], root.left()


def check_apt_would_install(main, deb):
    """This machine's KWin and libraries are what the effect asks for: apt, simulating, installs
    the two packages and neither adds, changes nor removes any package of KWin's."""
    result = run("apt-get", "install", "--simulate", "--no-install-recommends", main, deb)
    actions = [line for line in result.stdout.splitlines()
               if re.match(r"(Inst|Remv|Conf|Purg) ", line)]
    installed = {line.split()[1] for line in actions if line.startswith("Inst ")}
    assert {"spotlark", PACKAGE} <= installed, result.stdout
    assert not [line for line in actions if "kwin" in line.split()[1] and
                line.split()[1] != PACKAGE], result.stdout


def package_case(cpack, build, effect_build, version, _app_id):
    with tempfile.TemporaryDirectory(prefix="spotlark-test-") as work:
        main, deb = make_both(cpack, build, effect_build, version, work)
        check_control(main, deb, version)
        effect = check_contents(deb, work)
        check_lintian(main, deb)
        check_install_and_purge(main, deb, effect, work)
        check_apt_would_install(main, deb)


def session_case(cpack, build, effect_build, version, app_id):
    with tempfile.TemporaryDirectory(prefix="spotlark-test-") as work:
        main, deb = make_both(cpack, build, effect_build, version, work)
        root = DpkgRoot(os.path.join(work, "dpkg-root"))
        root.install(main, deb)
        # A mount namespace of its own, where /usr can show the packages' files.
        namespace = ["unshare", "--mount", "--propagation", "private"]
        if os.geteuid() != 0:
            namespace[1:1] = ["--user", "--map-root-user"]
        tried = run(*namespace, "true", check=False)
        if tried.returncode != 0:
            raise Skip(f"cannot make a mount namespace here: {tried.stderr.strip()}")
        result = subprocess.run(namespace + [sys.executable, os.path.abspath(__file__),
                                             "installed", root.folder, app_id])
        if result.returncode == SKIP:
            sys.exit(SKIP)
        assert result.returncode == 0, f"the namespace's session ended with {result.returncode}"


def installed_case(root, app_id):
    """In the mount namespace: /usr shows the packages' files over the machine's."""
    mounted = subprocess.run(["mount", "-t", "overlay", "overlay",
                              "-o", f"lowerdir={root}/usr:/usr", "/usr"],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        raise Skip(f"cannot lay the packages' files over /usr here: {mounted.stderr.strip()}")
    assert filecmp.cmp("/usr/bin/spotlark", f"{root}/usr/bin/spotlark", shallow=False)
    with KWinSession(None) as session:
        effects = session.effects_interface()
        assert not effects.isEffectLoaded("spotlark")
        config = session.path("spotlark-config")
        os.makedirs(os.path.join(config, "spotlark"))
        with open(os.path.join(config, "spotlark", "preferences.json"), "w") as file:
            json.dump({"welcome.hasShownWelcome": True}, file)
        env = dict(session.env, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="wayland",
                   XDG_CURRENT_DESKTOP="KDE")
        spotlark = session.spawn(["/usr/bin/spotlark"], env=env, stderr=None)
        wait_until(lambda: effects.isEffectLoaded("spotlark"),
                   what="Spotlark to have KWin load its installed effect")
        wait_until(lambda: session.bus.name_has_owner(BRIDGE_NAME), what="the effect's bridge")
        assert session.bus.name_has_owner(app_id), app_id
        spotlark.send_signal(signal.SIGTERM)
        assert spotlark.wait(10) == 0
        wait_until(lambda: not effects.isEffectLoaded("spotlark"),
                   what="Spotlark to unload the effect as it quits")
        session.check_running()


def main(case, *arguments):
    cases = {"package": package_case, "session": session_case, "installed": installed_case}
    run_test(lambda: cases[case](*arguments))


if __name__ == "__main__":
    main(*sys.argv[1:])
