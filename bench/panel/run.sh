#!/usr/bin/env bash
# How fast the tray panel opens and how much memory Spotlark holds with it open.
#
#   bench/panel/run.sh BUILD_DIR [--rounds N]
#
# Builds nothing; needs Xvfb, trayer and python3-xlib.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift
# Debian's python3 has python3-xlib; another python3 earlier on the PATH may not.
exec /usr/bin/python3 "$here/panel_bench.py" "$build/app/spotlark" "$@"
