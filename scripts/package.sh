#!/usr/bin/env bash
# Builds the Debian package spotlark_<version>_amd64.deb into ./build (or the folder given as
# $SPOTLARK_BUILD_DIR), and the GNOME Shell extension's archives for extensions.gnome.org.
# Install the package with `sudo apt install ./build/spotlark_<version>_amd64.deb`.
# Pass build settings as CMake options, for instance -DSPOTLARK_APP_ID=org.example.Spotlark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SPOTLARK_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" build package
SPOTLARK_BUILD_DIR=$build "$root/scripts/build.sh" -DBUILD_TESTING=OFF "$@"
rm -f "$build"/spotlark_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build"
package=$(ls "$build"/spotlark_*.deb)
echo "Built $package"
# The GNOME Shell extension for GNOME's extensions website, one archive per form.
for archive in "$build"/spotlark-gnome-extension_*.zip; do
    echo "Built $archive"
done
