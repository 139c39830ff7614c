#!/usr/bin/env bash
# Installs what Spotlark needs, builds it and starts it in the current X11 session.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build run
SPOTLARK_BUILD_DIR=${SPOTLARK_BUILD_DIR:-$root/build} "$root/scripts/build.sh" -DBUILD_TESTING=OFF
exec "${SPOTLARK_BUILD_DIR:-$root/build}/app/spotlark"
