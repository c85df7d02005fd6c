#!/usr/bin/env bash
# Long runs of the monkey bot, headless and fast, one per seed, then every
# trace checked against the match's rules (tests/e2e/match_rules.h and
# trace_rules.h). Each run keeps its trace, report and output in OUT/seed-S.
#
#   scripts/monkey.sh [-b BUILD] [-m MATCHES] [-j JOBS] [-o OUT] SEED...
#
# BUILD is a build folder holding app/trapdoor and tests/e2e_tests (default
# build/release); MATCHES per run (300); JOBS runs at once (3); OUT
# (build/monkey). Exits 1 when a run fails or a trace breaks a rule.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build/release matches=300 jobs=3 out=build/monkey
while getopts "b:m:j:o:" option; do
    case "$option" in
        b) build=$OPTARG ;;
        m) matches=$OPTARG ;;
        j) jobs=$OPTARG ;;
        o) out=$OPTARG ;;
        *) sed -n '2,11p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
    sed -n '2,11p' "$0"
    exit 2
fi
for seed in "$@"; do
    case "$seed" in
        ''|*[!0-9]*) echo "monkey.sh: a seed is a whole number, got '$seed'" >&2; exit 2 ;;
    esac
done
trapdoor=$build/app/trapdoor
checker=$build/tests/e2e_tests
for program in "$trapdoor" "$checker"; do
    [ -x "$program" ] || { echo "monkey.sh: $program is not built" >&2; exit 2; }
done

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
play() {
    local seed=$1 folder=$out/seed-$1
    rm -rf "$folder"
    mkdir -p "$folder"
    local start=$SECONDS status=0
    "$trapdoor" --headless --fast --seed "$seed" --autoplay "$matches" --bot monkey --profile "$folder/profile" \
        --trace "$folder/trace.jsonl" --report "$folder/report.json" --stats >"$folder/output.txt" 2>&1 || status=$?
    echo "seed $seed: exit $status after $((SECONDS - start)) s; $(grep -m1 '^autoplay' "$folder/output.txt" || echo 'no table')"
    return "$status"
}

failed=0
running=0
for seed in "$@"; do
    play "$seed" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done

traces=""
for seed in "$@"; do traces="$traces:$out/seed-$seed/trace.jsonl"; done
TRAPDOOR_CHECK_TRACES=${traces#:} "$checker" --gtest_filter=MatchRules.ListedTracesKeepEveryRule >"$out/rules.txt" 2>&1 || failed=1
# Each broken rule and each trace's counts name their trace file.
grep "trace.jsonl: " "$out/rules.txt" || true
echo "rules: $out/rules.txt"
exit "$failed"
