#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/targets/) with libFuzzer, built with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz.
#
#   scripts/fuzz.sh TARGET|all SECONDS [RUNS]
#
# Each target runs for SECONDS, or until RUNS inputs when RUNS is given,
# whichever comes first; `all` runs every target, FUZZ_JOBS (default 8) at a
# time. Corpora grow in build/fuzz/corpus/TARGET (seeded from the content and
# fuzz/seeds), crashing inputs land in build/fuzz/artifacts/TARGET, logs in
# build/fuzz/logs. Keep a crashing input that was fixed in
# fuzz/regressions/TARGET/ so the default test run replays it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [ $# -lt 2 ]; then
    echo "usage: scripts/fuzz.sh TARGET|all SECONDS [RUNS]" >&2
    exit 2
fi
target=$1 seconds=$2 runs=${3:-}
jobs=${FUZZ_JOBS:-8}
build=build/fuzz

# clang and its libFuzzer runtime are needed here only, not by the default test run.
needed=()
command -v clang++ >/dev/null || needed+=(clang)
dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed" || needed+=(libclang-rt-14-dev)
if [ ${#needed[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "Installing: ${needed[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${needed[@]}" >/dev/null
fi
scripts/deps.sh

launcher=()
export CCACHE_NODIRECT=1
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DTRAPDOOR_FUZZ=ON -DTRAPDOOR_SANITIZE=ON -DTRAPDOOR_TESTS=OFF -DTRAPDOOR_BENCH=OFF "${launcher[@]}" >/dev/null

mapfile -t known < "$build/fuzz/targets.txt"
if [ "$target" = all ]; then
    targets=("${known[@]}")
else
    [[ " ${known[*]} " == *" $target "* ]] || { echo "fuzz.sh: unknown target '$target' (known: ${known[*]})" >&2; exit 2; }
    targets=("$target")
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

# The longest input each target is given; the sound and picture seeds are
# longer, and the fuzzer works on their first part.
max_len() {
    case $1 in
        png | wav | ogg) echo 65536 ;;
        settings_store) echo 16384 ;;
        *) echo 0 ;;  # as long as the longest seed
    esac
}

run_one() {
    local name=$1
    local corpus=$build/corpus/$name artifacts=$build/artifacts/$name log=$build/logs/$name.log
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    while IFS= read -r seed; do
        [ -n "$seed" ] || continue
        if [ -d "$seed" ]; then cp -n "$seed"/* "$corpus"/ 2>/dev/null || true; else cp -n "$seed" "$corpus"/ 2>/dev/null || true; fi
    done < "$build/fuzz/seeds/$name.txt"
    local options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1
                   -artifact_prefix="$artifacts/")
    [ -n "$runs" ] && options+=(-runs="$runs")
    [ "$(max_len "$name")" != 0 ] && options+=(-max_len="$(max_len "$name")")
    local started=$SECONDS status=0
    "$build/fuzz/fuzz_$name" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?
    local executed coverage crashes
    executed=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || echo "cov: ? ft: ?")
    crashes=$(find "$artifacts" -type f | wc -l)
    printf '%-16s runs %-10s %-22s %4ss  exit %s  artifacts %s\n' "$name" "$executed" "$coverage" \
        "$((SECONDS - started))" "$status" "$crashes"
}

export -f run_one max_len
export build seconds runs
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
