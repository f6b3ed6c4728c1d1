#!/usr/bin/env bash
# quorvane-cli reverse chooses the catalogue reader by the target. The
# products behind these targets cannot run here: an empty SQLite file stands
# in, so each read must fail with a clear message, name its reader and write
# nothing.
set -euo pipefail
cli="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "$*"; exit 1; }

while IFS='|' read -r target reader; do
  if "$cli" reverse --connection "Provider=SQLite;Data Source=$tmp/empty.db" --target "$target" \
    -o "$tmp/out.qvm" 2> "$tmp/err.txt"; then
    fail "$target: a read of an empty SQLite file as this product succeeded"
  fi
  grep -qx "Reader: $reader" "$tmp/err.txt" || { cat "$tmp/err.txt"; fail "$target: not read by $reader"; }
  grep -q "^Query failed (" "$tmp/err.txt" || { cat "$tmp/err.txt"; fail "$target: no clear message"; }
  [ ! -e "$tmp/out.qvm" ] || fail "$target: a model was written"
done <<'LIST'
ORACLE9|Oracle 9i
ORACLE10G|Oracle 10g
ORACLE11G|Oracle 11g
DB2UD9|IBM DB2 UD 9.x
DB2UD10|IBM DB2 UD 10.x
INGRES10|Ingres 10.x
MAXDB7|MaxDB 7.x
INFORMIX10|Informix 10.x
INFORMIX11|Informix 11.x
LIST
