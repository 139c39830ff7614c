#!/usr/bin/env bash
# Builds the Debian package spotlark_<version>_amd64.deb into ./build (or the folder given as
# $SPOTLARK_BUILD_DIR), and the GNOME Shell extension's archives for extensions.gnome.org.
# Install the package with `sudo apt install ./build/spotlark_<version>_amd64.deb`.
# Pass build settings as CMake options, for instance -DSPOTLARK_APP_ID=org.example.Spotlark.
#
# It compiles only what the package holds (the target spotlark_package_contents) and the
# extension's archives: not the tests, the benchmarks, the developer tools or the
# always-sampling build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SPOTLARK_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" build package
# Without CMAKE_SKIP_INSTALL_ALL_DEPENDENCY, CPack's install step would build every target first.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$@"
cmake --build "$build" --parallel "$(nproc)" \
    --target spotlark_package_contents spotlark_gnome_extension_zips
rm -f "$build"/spotlark_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build"
package=$(ls "$build"/spotlark_*.deb)
echo "Built $package"
# The GNOME Shell extension for GNOME's extensions website, one archive per form.
for archive in "$build"/spotlark-gnome-extension_*.zip; do
    echo "Built $archive"
done
