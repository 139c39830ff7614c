#!/usr/bin/env bash
# Measures what Spotlark costs a headless KWin or GNOME Shell (see kwin_bench.py, gnome_bench.py).
# usage: bench/wayland/run.sh kwin|gnome BUILD_DIR [--window SECONDS] [--rounds N] [--each-round]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in
    kwin|gnome) bench=$1; shift ;;
    *) sed -n 3p "$0" | sed 's/^# *//' >&2; exit 2 ;;
esac
# Debian's python3 has python3-dbus and python3-gi; another python3 earlier on the PATH may not.
exec /usr/bin/python3 "$here/${bench}_bench.py" "$@"
