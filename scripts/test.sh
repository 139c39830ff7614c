#!/usr/bin/env bash
# Installs what the tests need, builds Spotlark with its tests and runs all of them. Tests that
# need an X server, D-Bus or an HTTPS server start private ones themselves; no display needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SPOTLARK_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" build run package tests
SPOTLARK_BUILD_DIR=$build "$root/scripts/build.sh" -DBUILD_TESTING=ON
# A display or bus of the caller's session must not leak into the tests.
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    ctest --test-dir "$build" --output-on-failure --timeout 600
