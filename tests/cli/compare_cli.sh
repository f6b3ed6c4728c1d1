#!/usr/bin/env bash
# quorvane-cli compare on model files: a model against itself reports nothing
# (exit 0), two different models list their differences (exit 3) with the
# count last and an alter script, bad input fails with exit 1.
set -euo pipefail
cli="$1"
dir="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "FAIL: $*"; exit 1; }

for model in "$dir"/*.qvm; do
  status=0
  out=$("$cli" compare "$model" --file "$model" --case-sensitive) || status=$?
  [ "$status" -eq 0 ] || { echo "$out"; fail "$(basename "$model") differs from itself (exit $status)"; }
  [ "$out" = "0 differences" ] || fail "$(basename "$model"): unexpected output: $out"
done

status=0
"$cli" compare "$dir/Example1.qvm" --file "$dir/Example2.qvm" --alter "$tmp/alter.sql" > "$tmp/out.txt" || status=$?
[ "$status" -eq 3 ] || fail "differences expected, exit $status"
lines=$(($(wc -l < "$tmp/out.txt") - 1))
[ "$(tail -n 1 "$tmp/out.txt")" = "$lines differences" ] || fail "last line: $(tail -n 1 "$tmp/out.txt") for $lines lines"
# Every line: kind, name, owner, state, action.
awk -F '\t' 'NR > 1 && FNR < c { if (NF != 5) exit 1 }' c="$(wc -l < "$tmp/out.txt")" "$tmp/out.txt" \
  || fail "a line without five fields"
grep -qP '^Table\t[^\t]+\t[^\t]*\t>\tUpdate Database$' "$tmp/out.txt" || fail "no table of the model only"
grep -qP '^Table\t[^\t]+\t[^\t]*\t<\tUpdate Model$' "$tmp/out.txt" || fail "no table of the other file only"
grep -qF '/* Drop Tables */' "$tmp/alter.sql" || fail "alter script without the drop of tables"
grep -qF '/* Create Tables */' "$tmp/alter.sql" || fail "alter script without the creation of tables"
[ "$(grep -n 'Drop Tables' "$tmp/alter.sql" | cut -d: -f1)" -lt "$(grep -n 'Create Tables' "$tmp/alter.sql" | cut -d: -f1)" ] \
  || fail "creates before drops"

# The same comparison twice gives the same script (the order is stable).
"$cli" compare "$dir/Example1.qvm" --file "$dir/Example2.qvm" --alter "$tmp/alter2.sql" > /dev/null || true
cmp -s "$tmp/alter.sql" "$tmp/alter2.sql" || fail "two runs gave different scripts"

status=0
"$cli" compare "$dir/Example1.qvm" --file "$tmp/missing.qvm" > /dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a missing file should fail with 1, got $status"
printf 'not a model' > "$tmp/bad.qvm"
status=0
"$cli" compare "$tmp/bad.qvm" --file "$dir/Example1.qvm" > /dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a damaged model should fail with 1, got $status"
status=0
"$cli" compare "$dir/Example1.qvm" > /dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 3 ] || fail "neither --file nor --connection should be refused"
echo "OK"
