#!/usr/bin/env bash
# Builds the Debian package build/package/trapdoor_<version>_<arch>.deb from a
# release build without tests, then checks it with lintian when lintian is
# installed (apt-get install lintian). Extra arguments go to lintian.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh
build=build/package
launcher=()
# ccache keys on the preprocessed source, so an object is never reused for changed headers.
export CCACHE_NODIRECT=1
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
echo "package: configuring $build"
# Debian's place for a game's program is /usr/games.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRAPDOOR_TESTS=OFF -DTRAPDOOR_BENCH=OFF \
    -DCMAKE_INSTALL_BINDIR=games "${launcher[@]}" >/dev/null
echo "package: building"
cmake --build "$build" -- -j"$(nproc)"
echo "package: making the package"
rm -f "$build"/trapdoor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/trapdoor_*.deb)
if command -v lintian >/dev/null; then
    echo "package: lintian"
    lintian --display-info "$@" "$deb"
fi
echo "package: $deb"
