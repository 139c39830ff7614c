#!/usr/bin/env bash
# Installs what building, running and testing Spotlark needs, from Debian/Ubuntu packages.
# Safe to run again: it asks apt only for packages that are missing.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev
    libxcb1-dev libxcb-xfixes0-dev libxcb-shape0-dev libxcb-keysyms1-dev libxcb-xinput-dev
    libxcb-xkb-dev libxcb-screensaver0-dev libxcb-dpms0-dev libxkbcommon-x11-dev
    # run (the Qt platform plugin for X11 and its icons)
    libqt6svg6 qt6-qpa-plugins
    # tests
    libgtest-dev libgmock-dev
    xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick xcompmgr picom fonts-dejavu-core
    dbus libglib2.0-bin python3-dbusmock python3-xlib openssl
)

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
