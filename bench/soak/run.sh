#!/usr/bin/env bash
# A long run of the real program under a random user, printing each figure's drift per hour.
#
#   nice -n 10 bench/soak/run.sh BUILD_DIR [--minutes 30] [--period 5] [--seed N] [--samples CSV]
#
# Builds nothing; runs BUILD_DIR/app/spotlark on a private Xvfb with private buses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR [--minutes M] [--period S] [--seed N]}
shift
# Debian's python3 has python3-xlib, pyatspi and dbusmock; another python3 earlier on the PATH
# may not.
exec /usr/bin/python3 "$here/soak.py" "$build/app/spotlark" "$@"
