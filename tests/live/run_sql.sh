#!/usr/bin/env bash
# run_sql.sh TARGET FILE [DATABASE]
# Runs FILE on the server for TARGET (POSTGRESQL9, MYSQL5, FIREBIRD2, SQLITE3 or
# pg, my, fb, lite) and fails on the first error, printing the server's message
# and the script lines it points at. Without DATABASE the script runs in a fresh
# database that is dropped afterwards.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -ge 2 ] || { echo "usage: $0 TARGET FILE [DATABASE]" >&2; exit 2; }
kind=$(live_kind "$1") || exit 2
file="$2"
[ -f "$file" ] || { echo "no such file: $file" >&2; exit 2; }
live_connect "$kind"
if [ $# -ge 3 ]; then
  live_run_sql "$kind" "$3" "$file"
else
  LIVE_TMP=$(mktemp -d); trap 'rm -rf "$LIVE_TMP"' EXIT
  db=$(live_new_db "$kind")
  rc=0
  live_run_sql "$kind" "$db" "$file" || rc=$?
  live_drop_db "$kind" "$db"
  exit "$rc"
fi
