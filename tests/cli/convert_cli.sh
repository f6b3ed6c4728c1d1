#!/usr/bin/env bash
# Converts a small model between targets with quorvane-cli and checks the
# written model, the report and the error exits. Settings live in a private
# folder.
set -euo pipefail
cli="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "$*"; exit 1; }
tab=$'\t'

# A model of one table, spliced into a new model of the source target.
"$cli" new --target MSSQLSERVER2008 -o "$tmp/empty.qvm"
table='<TABLEDATA>
<DATA>
<ID>{6F1C2B7E-0C4B-4B6A-9A51-2E0F3C4D5A61}</ID>
<NAME>CUSTOMER</NAME>
<COLUMNS>
<COLUMN>
<OID>{6F1C2B7E-0C4B-4B6A-9A51-2E0F3C4D5A62}</OID>
<NAME>ID</NAME>
<TYPE>INT</TYPE>
<PRIMARYKEY>1</PRIMARYKEY>
<AUTOINCREMENT>1</AUTOINCREMENT>
</COLUMN>
<COLUMN>
<OID>{6F1C2B7E-0C4B-4B6A-9A51-2E0F3C4D5A63}</OID>
<NAME>NAME</NAME>
<TYPE>NVARCHAR</TYPE>
<PROPERTIES>
<LENGTH>80</LENGTH>
</PROPERTIES>
</COLUMN>
</COLUMNS>
</DATA>
</TABLEDATA>
<PAGES>
<PAGE>
<PAGEINFO>
<PNAME>Main Page</PNAME>
<PID>0</PID>
</PAGEINFO>
<TABLE>
<OID>{6F1C2B7E-0C4B-4B6A-9A51-2E0F3C4D5A61}</OID>
</TABLE>
</PAGE>
</PAGES>'
awk -v table="$table" '
  /^<PAGES>/ { skip = 1; print table; next }
  skip && /^<\/PAGES>/ { skip = 0; next }
  !skip { print }
' "$tmp/empty.qvm" > "$tmp/source.qvm"
[ "$("$cli" check "$tmp/source.qvm")" = \
  "pages=1 tables=1 columns=2 relationships=0 views=0 domains=0 sequences=0 routines=0" ] \
  || fail "the source model does not read: $("$cli" check "$tmp/source.qvm")"
cp "$tmp/source.qvm" "$tmp/source.orig"

# The target is found ignoring case; the report has one line per entry.
"$cli" convert "$tmp/source.qvm" --target postgresql9 -o "$tmp/pg.qvm" --report "$tmp/pg.txt"
cmp -s "$tmp/source.qvm" "$tmp/source.orig" || fail "the source model was changed"
expected="hint${tab}104${tab}CUSTOMER.ID${tab}Column datatype INT mapped to SERIAL
hint${tab}104${tab}CUSTOMER.NAME${tab}Column datatype NVARCHAR mapped to VARCHAR"
[ "$(cat "$tmp/pg.txt")" = "$expected" ] || fail "unexpected report: $(cat "$tmp/pg.txt")"
grep -q '<TYPE>SERIAL</TYPE>' "$tmp/pg.qvm" || fail "ID not mapped to SERIAL"
grep -q '<FULLTYPE>VARCHAR(80)</FULLTYPE>' "$tmp/pg.qvm" || fail "the length did not carry over"
grep -q '<SCHEMA_NAME>PostgreSQL 9' "$tmp/pg.qvm" || fail "the definition was not replaced"
grep -q "<CREATED>$(date +%Y-%m-%d)</CREATED>" "$tmp/pg.qvm" || fail "creation date not today"
"$cli" check "$tmp/pg.qvm" > /dev/null || fail "the converted model does not read"

# Without --report the report goes to standard output. Onto a target without
# serial types the column gets a sequence and a trigger.
"$cli" convert "$tmp/pg.qvm" --target ORACLE11G -o "$tmp/ora.qvm" > "$tmp/ora.out"
grep -qx "hint${tab}509${tab}CUSTOMER${tab}Creating auto-increment trigger \"TR_AI_CUSTOMER\" for table \"CUSTOMER\"" \
  "$tmp/ora.out" || fail "no trigger reported: $(cat "$tmp/ora.out")"
summary=$("$cli" check "$tmp/ora.qvm")
[ "$summary" = "pages=1 tables=1 columns=2 relationships=0 views=0 domains=0 sequences=1 routines=0" ] \
  || fail "unexpected summary after the Oracle conversion: $summary"

# A conversion with nothing to report writes an empty report.
"$cli" convert "$tmp/ora.qvm" --target ORACLE11G -o "$tmp/ora2.qvm" --report "$tmp/ora2.txt"
grep -q "${tab}510${tab}" "$tmp/ora2.txt" || fail "trigger code not refreshed: $(cat "$tmp/ora2.txt")"
"$cli" convert "$tmp/empty.qvm" --target SQLITE3 -o "$tmp/lite.qvm" --report "$tmp/lite.txt"
[ -f "$tmp/lite.txt" ] && [ ! -s "$tmp/lite.txt" ] || fail "report of an empty model not empty"

expect_exit() {
  local want="$1"; shift
  set +e
  "$cli" "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  set -e
  [ "$got" -eq "$want" ] || fail "exit $got instead of $want for: $*"
}
expect_exit 2 convert "$tmp/source.qvm" --target POSTGRESQL9
expect_exit 2 convert "$tmp/source.qvm" -o "$tmp/x.qvm"
expect_exit 2 convert --target POSTGRESQL9 -o "$tmp/x.qvm"
expect_exit 2 convert "$tmp/source.qvm" --target POSTGRESQL9 -o "$tmp/x.qvm" --frobnicate 1
expect_exit 1 convert "$tmp/source.qvm" --target NO_SUCH_TARGET -o "$tmp/x.qvm" --report "$tmp/x.txt"
[ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "more than one error line: $(cat "$tmp/err")"
grep -q 'NO_SUCH_TARGET' "$tmp/err" || fail "message does not name the target"
expect_exit 1 convert "$tmp/missing.qvm" --target POSTGRESQL9 -o "$tmp/x.qvm"
[ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "more than one error line: $(cat "$tmp/err")"
[ ! -e "$tmp/x.qvm" ] && [ ! -e "$tmp/x.txt" ] || fail "output written for a failed conversion"
echo "quorvane-cli converted a model between targets"
