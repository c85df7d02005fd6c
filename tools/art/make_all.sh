#!/bin/sh
# Regenerates the cast and every generated picture into content/ (or the folder given).
exec /usr/bin/python3 "$(dirname "$0")/make_all.py" "$@"
