#!/usr/bin/env bash
# Measures the overlay engine's cost and responsiveness on a private Xvfb.
#
#   bench/engine/run.sh BUILD_DIR [--out FILE]           the build's app/spotlark
#   bench/engine/run.sh LABEL=BINARY... [--out FILE] [--baseline LABEL] [--window SECONDS]
#
# Builds nothing. With several binaries the table has one column per binary.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# A build directory in first place stands for the program built in it.
if [[ $# -gt 0 && -d $1 ]]; then
    build=$1
    shift
    set -- "spotlark=$build/app/spotlark" "$@"
fi
# Debian's python3 has python3-xlib; another python3 earlier on the PATH may not.
exec /usr/bin/python3 "$here/engine_bench.py" "$@"
