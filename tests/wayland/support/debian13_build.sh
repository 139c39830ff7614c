#!/bin/sh
# Run inside the Debian 13 root (scripts/debian13-root.sh run): configures Spotlark against the
# root's Qt and KWin into BUILD_DIR and builds the targets named.
#   debian13_build.sh BUILD_DIR TARGET...
set -eu
source_tree=$(cd "$(dirname "$0")/../../.." && pwd)
build=$1
shift
mkdir -p "$build"
if ! cmake -S "$source_tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_TESTING=ON >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    exit 1
fi
nice ninja -C "$build" "$@"
