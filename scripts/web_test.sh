#!/usr/bin/env bash
# The browser build's part of ./test: builds it (scripts/web_build.sh), runs
# the engine and game logic suites under node, then the smoke test in headless
# Chromium on 127.0.0.1 against the desktop build in DESKTOP-BUILD.
#   scripts/web_test.sh DESKTOP-BUILD [ctest arguments...]
# The rest of the browser suite: tests/web/suite.py (see its --help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
desktop="${1:?usage: scripts/web_test.sh DESKTOP-BUILD (a build with app/trapdoor and tests/trace_check)}"
shift
jobs="${TRAPDOOR_JOBS:-$(nproc)}"
suites=(engine_tests core_tests presentation_tests interface_tests progression_tests services_tests scene_tests)
TRAPDOOR_JOBS="$jobs" scripts/web_build.sh trapdoor "${suites[@]}"
status=0
# What node cannot do: start processes (fork, a program of the build) or
# signal one, and a failing allocation does not fail there.
excluded="$(grep -vE '^\s*(#|$)' tests/web/node_excluded.txt | paste -sd'|')"
# As in ./test, a failing test is tried once more before it fails the run
# (AdsManagerTest.SmallRevenuesAddUp... has failed once under node with every core busy).
(cd build/web && ctest --output-on-failure -j"$jobs" --repeat until-pass:2 ${excluded:+-E "$excluded"} "$@") || status=$?
/usr/bin/python3 tests/web/smoke.py --web build/web --native "$desktop" || status=$?
exit $status
