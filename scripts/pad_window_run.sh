#!/usr/bin/env bash
# The autoplay bot plays by a pad in a real window: SDL's virtual game
# controller, heard through SDL's events like a player's pad. Checks the
# trace against the rules:
#   scripts/pad_window_run.sh [BUILD_DIR] [MATCHES] [SEED]
# Draws on SDL's offscreen video driver when no display is set. Takes
# minutes: it is not part of ./test.
set -uo pipefail
build="${1:-build/release}"
matches="${2:-3}"
seed="${3:-7}"
game="$build/app/trapdoor"
check="$build/tests/trace_check"
for tool in "$game" "$check"; do
    [ -x "$tool" ] || { echo "pad_window_run: $tool is not built (cmake --build $build)" >&2; exit 2; }
done
out="$(mktemp -d /tmp/trapdoor-pad.XXXXXX)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"; fi
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
"$game" --windowed 540x960 --fast --seed "$seed" --autoplay "$matches" --input pad --profile "$out/profile" \
    --trace "$out/trace.jsonl" >"$out/output.txt" 2>&1
code=$?
status=$code
"$check" "$out/trace.jsonl" || status=1
grep '^autoplay:' "$out/output.txt"
echo "exit $code; output and trace in $out"
exit $status
