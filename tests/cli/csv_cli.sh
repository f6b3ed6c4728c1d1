#!/usr/bin/env bash
# export-csv and import-csv: the example's tables go out in both layouts and
# into an empty model, whose keys export the same again; a file that cannot be
# taken leaves no output and exits 1; a wrong layout is a usage error.
set -euo pipefail
cli="$1"
example="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "$*"; exit 1; }

"$cli" export-csv "$example" --layout columns -o "$tmp/columns.csv"
"$cli" export-csv "$example" --layout keys -o "$tmp/keys.csv"
head -n 1 "$tmp/columns.csv" | grep -q '^SCHEMA_NAME;TABLE_NAME;COLUMN_NAME;DATA_TYPE;NULLABLE;PRIMARY_KEY;DEFAULT_VALUE' \
  || fail "columns header: $(head -n 1 "$tmp/columns.csv")"
head -n 1 "$tmp/keys.csv" | grep -q '^SCHEMA_NAME;TABLE_NAME;CONSTRAINT_NAME;CONSTRAINT_TYPE;UNIQUE;COLUMN_NAME;DIRECTION;FK_SCHEMA_NAME;FK_TABLE_NAME;FK_COLUMN_NAME' \
  || fail "keys header: $(head -n 1 "$tmp/keys.csv")"

"$cli" new --target POSTGRESQL9 -o "$tmp/empty.qvm"
"$cli" import-csv "$tmp/empty.qvm" "$tmp/columns.csv" -o "$tmp/a.qvm" 2> "$tmp/log1"
"$cli" import-csv "$tmp/a.qvm" "$tmp/keys.csv" -o "$tmp/b.qvm" 2> "$tmp/log2"
head -n 1 "$tmp/log1" | grep -qx 'Mode: Table columns' || fail "log: $(cat "$tmp/log1")"
head -n 1 "$tmp/log2" | grep -qx 'Mode: Indexes and foreign keys' || fail "log: $(cat "$tmp/log2")"
tail -n 1 "$tmp/log2" | grep -qx 'Import completed!' || fail "log: $(cat "$tmp/log2")"

want=$("$cli" check "$example" | grep -o 'tables=[0-9]* columns=[0-9]* relationships=[0-9]*')
got=$("$cli" check "$tmp/b.qvm" | grep -o 'tables=[0-9]* columns=[0-9]* relationships=[0-9]*')
[ "$got" = "$want" ] || fail "imported model: $got, example: $want"
"$cli" export-csv "$tmp/b.qvm" --layout keys -o "$tmp/keys2.csv"
cmp "$tmp/keys.csv" "$tmp/keys2.csv" || fail "keys differ after the round trip"

# A file without the fields of its layout: logged, nothing written.
printf 'A;B\n1;2\n' > "$tmp/bad.csv"
set +e
"$cli" import-csv "$tmp/empty.qvm" "$tmp/bad.csv" -o "$tmp/c.qvm" 2> "$tmp/err"
status=$?
"$cli" export-csv "$example" --layout rows -o "$tmp/x.csv" 2> /dev/null
usage=$?
set -e
[ "$status" -eq 1 ] || fail "exit $status for a bad file"
[ ! -e "$tmp/c.qvm" ] || fail "output written for a bad file"
grep -q 'Field "SCHEMA_NAME" not found' "$tmp/err" || fail "no log line: $(cat "$tmp/err")"
[ "$usage" -eq 2 ] || fail "exit $usage for an unknown layout"
[ ! -e "$tmp/x.csv" ] || fail "output written for an unknown layout"
echo "csv_cli: ok"
