#!/usr/bin/env bash
# Regenerates every game sound into content/Sounds (or the folder given).
set -euo pipefail
exec /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/make_all.py" "$@"
