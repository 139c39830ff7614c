#!/usr/bin/env bash
# Builds the Debian package spotlark_<version>_amd64.deb into ./build (or the folder given as
# $SPOTLARK_BUILD_DIR); beside it, where KWin's development files from Debian's packages are
# installed (scripts/install-deps.sh kwin), spotlark-kwin-effect_<version>_amd64.deb with the
# KWin effect for Plasma's Wayland session, for that KWin release; and the GNOME Shell
# extension's archives for extensions.gnome.org.
# Install with `sudo apt install ./build/spotlark_<version>_amd64.deb`, on Plasma together with
# ./build/spotlark-kwin-effect_<version>_amd64.deb.
# Pass build settings as CMake options, for instance -DSPOTLARK_APP_ID=org.example.Spotlark.
#
# It compiles only what the packages hold (the target spotlark_package_contents) and the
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
rm -f "$build"/spotlark_*.deb "$build"/spotlark-kwin-effect_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$build"
echo "Built $(ls "$build"/spotlark_*.deb)"
# The effect's package comes from its own build folder, which has a CPack configuration only
# when it was built against a KWin from Debian's packages.
effect_config=$build/compositor/kwin/CPackConfig.cmake
if [ -f "$effect_config" ]; then
    cpack --config "$effect_config" -B "$build"
    echo "Built $(ls "$build"/spotlark-kwin-effect_*.deb)"
else
    echo "Not built: spotlark-kwin-effect, the package of the KWin effect, without which" \
        "Spotlark cannot draw on Plasma's Wayland session. It needs KWin's development files" \
        "from Debian's packages: scripts/install-deps.sh kwin, then run this again."
fi
# The GNOME Shell extension for GNOME's extensions website, one archive per form.
for archive in "$build"/spotlark-gnome-extension_*.zip; do
    echo "Built $archive"
done
