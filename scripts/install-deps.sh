#!/usr/bin/env bash
# Installs, from Debian/Ubuntu packages, what Spotlark needs for the purposes named:
#   build     compiling Spotlark and its translations
#   run       running it
#   package   making the Debian package (scripts/package.sh)
#   kwin      building the KWin effect against this machine's KWin, and its Debian package
#   tests     running the tests, the KWin effect's among them (scripts/test.sh asks for all)
# Without arguments: all five. Safe to run again: it asks apt only for packages that are
# missing.
set -euo pipefail

build=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libssl-dev
    libxcb1-dev libxcb-xfixes0-dev libxcb-shape0-dev libxcb-keysyms1-dev libxcb-xinput-dev
    libxcb-xkb-dev libxcb-screensaver0-dev libxcb-dpms0-dev libxkbcommon-x11-dev
    # lrelease, and Qt's CMake functions for it
    qt6-l10n-tools qt6-tools-dev
)
run=(
    # Qt's X11 platform plugin, its SVG support and its own translations
    qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
    # Qt's Wayland platform plugin: on Plasma and GNOME, Spotlark is a Wayland client
    qt6-wayland
)
package=(
    # dpkg-shlibdeps, and the file type check CPack runs before it
    dpkg-dev file
)
kwin=(
    # KWin's development files (5.27 here), and those of the libraries the effect links
    kwin-dev libkf5globalaccel-dev extra-cmake-modules libepoxy-dev libxkbcommon-dev
)
tests=(
    libgtest-dev libgmock-dev
    xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick xcompmgr picom fonts-dejavu-core
    dbus libglib2.0-bin python3-dbusmock python3-xlib openssl
    # checks of the Debian package and its desktop files
    lintian desktop-file-utils appstream
    # tests of the tray panel: an XEmbed tray, and what assistive technology sees
    trayer at-spi2-core python3-pyatspi
    # start at login: autostart runners that read the entry as a session would (dex, and
    # systemd's autostart generator, which GNOME and KDE sessions start entries through)
    dex systemd
    # GNOME's Wayland session, headless: the Shell with the extension, and Python's GObject
    # bindings to drive it over D-Bus
    gnome-shell python3-gi
    # the KWin effect's tests: headless KWin 5.27, the fake input protocol and a Wayland
    # client's tools, Qt's Wayland platform for Spotlark; the effect's package installed in a
    # mount namespace of its own, over /usr
    kwin-wayland plasma-wayland-protocols libwayland-dev libwayland-bin breeze-cursor-theme
    qdbus-qt5 qt6-wayland python3-dbus mount
    # the Debian 13 root the KWin 6 and GNOME 48 tests run in (scripts/debian13-root.sh)
    debootstrap
)

[ $# -gt 0 ] || set -- build run package kwin tests
packages=()
for group in "$@"; do
    case "$group" in
        build) packages+=("${build[@]}") ;;
        run) packages+=("${run[@]}") ;;
        package) packages+=("${package[@]}") ;;
        kwin) packages+=("${kwin[@]}") ;;
        tests) packages+=("${kwin[@]}" "${tests[@]}") ;;
        *) echo "$0: unknown group '$group' (build, run, package, kwin, tests)" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
