#!/usr/bin/env bash
# Creates a model with quorvane-cli, checks it, writes it again and compares the
# bytes; then the usage and error exits. Settings live in a private folder.
set -euo pipefail
cli="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "$*"; exit 1; }

"$cli" targets > "$tmp/targets"
grep -q '^POSTGRESQL9'$'\t' "$tmp/targets" || fail "POSTGRESQL9 not listed: $(cat "$tmp/targets")"

# The target is found ignoring case.
"$cli" new --target postgresql9 -o "$tmp/a.qvm"
[ -f "$tmp/a.qvm" ] || fail "new wrote no file"
[ "$(head -c 3 "$tmp/a.qvm" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "no byte-order mark"
grep -q '<VERSION>24</VERSION>' "$tmp/a.qvm" || fail "format version missing"

summary=$("$cli" check "$tmp/a.qvm")
[ "$summary" = "pages=1 tables=0 columns=0 relationships=0 views=0 domains=0 sequences=0 routines=0" ] \
  || fail "unexpected summary: $summary"

"$cli" resave "$tmp/a.qvm" -o "$tmp/b.qvm"
cmp "$tmp/a.qvm" "$tmp/b.qvm" || fail "resave changed the file"
# Saving over itself keeps it byte for byte, and no backup appears.
"$cli" resave "$tmp/b.qvm" -o "$tmp/b.qvm"
cmp "$tmp/a.qvm" "$tmp/b.qvm" || fail "resave in place changed the file"
[ ! -e "$tmp/b.bak" ] || fail "backup made for a current file"
# Nothing was written to the settings folder.
[ ! -e "$tmp/cfg" ] || fail "settings folder touched: $(ls -R "$tmp/cfg")"

expect_exit() {
  local want="$1"; shift
  set +e
  "$cli" "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  set -e
  [ "$got" -eq "$want" ] || fail "exit $got instead of $want for: $*"
}
expect_exit 2
expect_exit 2 frobnicate
expect_exit 2 new --target POSTGRESQL9
expect_exit 2 check
expect_exit 2 resave "$tmp/a.qvm"
expect_exit 1 new --target NO_SUCH_TARGET -o "$tmp/c.qvm"
[ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "more than one error line: $(cat "$tmp/err")"
grep -q 'NO_SUCH_TARGET' "$tmp/err" || fail "message does not name the target"
[ ! -e "$tmp/c.qvm" ] || fail "file written for an unknown target"
expect_exit 1 check "$tmp/missing.qvm"
[ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "more than one error line: $(cat "$tmp/err")"
sed 's/<VERSION>24</<VERSION>25</' "$tmp/a.qvm" > "$tmp/newer.qvm"
expect_exit 1 check "$tmp/newer.qvm"
grep -q 'created with a newer version' "$tmp/err" || fail "newer file not refused: $(cat "$tmp/err")"
# Of two definition files of one name ignoring case, the first in name order
# that loads is the target; a file that is no definition is passed over.
mkdir -p "$tmp/cfg3" "$tmp/schema"
printf '[MAPPING]\nresources=%s\n' "$tmp/schema" > "$tmp/cfg3/Folders.ini"
printf 'not\0a definition' > "$tmp/schema/POSTGRESQL9.ini"
cp "$(dirname "$0")/../../data/schema/POSTGRESQL9.ini" "$tmp/schema/postgresql9.INI"
sed 's/^schema_name=.*/schema_name=Second/' "$tmp/schema/postgresql9.INI" > "$tmp/schema/postgresql9.ini"
QUORVANE_CONFIG_DIR="$tmp/cfg3" "$cli" targets > "$tmp/targets3"
QUORVANE_CONFIG_DIR="$tmp/cfg3" "$cli" new --target PostgreSQL9 -o "$tmp/picked.qvm"
listed=$(awk -F '\t' 'tolower($1) == "postgresql9" {print $2; exit}' "$tmp/targets3")
grep -q "<SCHEMA_NAME>$listed</SCHEMA_NAME>" "$tmp/picked.qvm" \
  || fail "target not the one listed first ($listed): $(grep -i '<SCHEMA_NAME>' "$tmp/picked.qvm")"
[ "$listed" != Second ] || fail "name order not kept: $(cat "$tmp/targets3")"
# Default model options taken from an older model do not date a new one.
mkdir -p "$tmp/cfg2"
printf '<DEFAULTS><MODEL><AUTHOR>Team</AUTHOR><CREATED>2001-02-03</CREATED>'\
'<MODIFIED>2002-03-04</MODIFIED></MODEL></DEFAULTS>' > "$tmp/cfg2/Model.xml"
QUORVANE_CONFIG_DIR="$tmp/cfg2" "$cli" new --target POSTGRESQL9 -o "$tmp/dated.qvm"
today=$(date +%Y-%m-%d)
grep -q '<AUTHOR>Team</AUTHOR>' "$tmp/dated.qvm" || fail "default options not applied"
grep -q "<CREATED>$today</CREATED>" "$tmp/dated.qvm" || fail "created date not today"
grep -q "<MODIFIED>$today</MODIFIED>" "$tmp/dated.qvm" || fail "modified date not today"
echo "quorvane-cli created, checked and rewrote a model"
