#!/usr/bin/env bash
# Long seeded autoplay runs of every bot, checked against the trace rules:
#   scripts/rule_runs.sh [BUILD_DIR] [OUT_DIR]
# Runs, in parallel, 300 matches of the monkey bot for three seeds and 200 of
# each polite bot, headless and fast, each in a fresh profile, then checks
# every trace with trace_check. Prints one line per run; exits 1 when a run
# failed or a rule was broken. Takes minutes: it is not part of ./test.
set -uo pipefail
build="${1:-build/release}"
out="${2:-$(mktemp -d /tmp/trapdoor-rules.XXXXXX)}"
game="$build/app/trapdoor"
content="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/content"
check="$build/tests/trace_check"
for tool in "$game" "$check"; do
    [ -x "$tool" ] || { echo "rule_runs: $tool is not built (cmake --build $build)" >&2; exit 2; }
done
mkdir -p "$out"
runs=("monkey 1 300" "monkey 2 300" "monkey 3 300" "random 7 200" "greedy 7 200" "best 7 200")
pids=()
for run in "${runs[@]}"; do
    read -r bot seed matches <<<"$run"
    dir="$out/$bot-$seed"
    rm -rf "$dir" && mkdir -p "$dir"
    "$game" --content "$content" --headless --fast --seed "$seed" --autoplay "$matches" --bot "$bot" --profile "$dir/profile" \
        --trace "$dir/trace.jsonl" --report "$dir/report.json" >"$dir/output.txt" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!runs[@]}"; do
    read -r bot seed matches <<<"${runs[$i]}"
    dir="$out/$bot-$seed"
    if wait "${pids[$i]}"; then code=0; else code=$?; fi
    ended=$(grep -c '"ev":"match_end"' "$dir/trace.jsonl" 2>/dev/null || true)
    verdict=$("$check" "$dir/trace.jsonl" | tail -1)
    "$check" "$dir/trace.jsonl" >/dev/null || status=1
    [ "$code" -eq 0 ] || status=1
    echo "$bot seed $seed: exit $code, $ended matches ended; $verdict"
done
echo "traces in $out"
exit $status
