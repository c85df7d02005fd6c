#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt (or in the list
# given, e.g. scripts/web-packages.txt) that are missing, saying which and
# showing apt's progress. Quiet when nothing is missing; uses sudo when not root.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "${1:-$here/packages.txt}")
missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "deps: ${#missing[@]} Debian package(s) missing: ${missing[*]}"
echo "deps: updating the package lists"
"${sudo_cmd[@]}" apt-get update -qq
echo "deps: installing them (with what they need)"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "deps: done"
