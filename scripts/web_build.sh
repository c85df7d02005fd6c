#!/usr/bin/env bash
# Builds the browser version in build/web: the libraries' prefix first
# (scripts/web_prefix.sh, cached outside the clone), then the page
# (build/web/app/trapdoor.html, .js, .wasm, .data). Targets may be named
# (default: the page), e.g. scripts/web_build.sh engine_tests core_tests.
#   TRAPDOOR_JOBS  parallel jobs (default: the machine's cores)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps.sh scripts/web-packages.txt
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# ccache keys on the preprocessed source, so an object is never reused for changed headers.
export CCACHE_NODIRECT=1
prefix="$(scripts/web_prefix.sh)"
build=build/web
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
[ -f "$build/build.ninja" ] || echo "web: configuring the browser build in $build"
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRAPDOOR_WEB_PREFIX="$prefix" \
    -DTRAPDOOR_BENCH=OFF -DTRAPDOOR_HARDEN=OFF "${launcher[@]}" >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(trapdoor)
cmake --build "$build" --target "${targets[@]}" -- -j"${TRAPDOOR_JOBS:-$(nproc)}"
