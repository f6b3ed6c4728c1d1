#!/usr/bin/env bash
# from_scratch.sh TEST_SHELL
# Builds a model from nothing through the program's windows (the GUI test
# writes its scripts), then runs them on the live PostgreSQL server: created
# without an error, dropped again to an empty catalogue.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 TEST_SHELL" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen QV_FROM_SCRATCH_OUT="$out" \
  "$1" --gtest_filter='FromScratchTest.*' >"$out/gui.log" 2>&1 \
  || { cat "$out/gui.log"; echo "FAIL: the GUI part"; exit 1; }
[ -s "$out/POSTGRESQL9.create.sql" ] || { cat "$out/gui.log"; echo "FAIL: no script written"; exit 1; }
"$here/golden.sh" POSTGRESQL9 "$out"
