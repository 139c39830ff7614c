#!/usr/bin/env bash
# Configures and builds Spotlark into ./build (or the folder given as $SPOTLARK_BUILD_DIR).
# Pass -DBUILD_TESTING=OFF and other CMake options as arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SPOTLARK_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel "$(nproc)"
