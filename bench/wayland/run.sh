#!/usr/bin/env bash
# Measures what Spotlark's KWin effect costs a headless KWin (see kwin_bench.py).
#   bench/wayland/run.sh BUILD_DIR [--window SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec /usr/bin/python3 "$here/kwin_bench.py" "$@"
