#!/usr/bin/env bash
# quorvane-cli generate: scripts to files and to standard output, options from
# the command line, and the error exits. Settings live in a private folder.
set -euo pipefail
cli="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "$*"; exit 1; }

"$cli" new --target POSTGRESQL9 -o "$tmp/m.qvm"

# Headers are on by default: the create script goes to standard output.
"$cli" generate "$tmp/m.qvm" > "$tmp/out.sql"
grep -q '^/\* DDL SCRIPT  *\*/' "$tmp/out.sql" || fail "no header: $(cat "$tmp/out.sql")"
grep -q '^/\*  Platform : PostgreSQL 9  *\*/' "$tmp/out.sql" || fail "no platform line"
grep -q '^/\*  FileName : m.qvm  *\*/' "$tmp/out.sql" || fail "no file name line"

# To files; without headers an empty model gives empty scripts.
"$cli" generate "$tmp/m.qvm" -o "$tmp/c.sql" --drop "$tmp/d.sql" --option includeheaders=0 > "$tmp/stdout"
[ -f "$tmp/c.sql" ] && [ -f "$tmp/d.sql" ] || fail "scripts not written"
[ ! -s "$tmp/c.sql" ] && [ ! -s "$tmp/d.sql" ] || fail "scripts of an empty model not empty"
[ ! -s "$tmp/stdout" ] || fail "standard output used although -o was given"

# The drop script without "Generate Drop DDL" is the header block alone.
"$cli" generate "$tmp/m.qvm" -o "$tmp/c.sql" --drop "$tmp/d.sql" --option dropscript=0
cmp -s "$tmp/c.sql" "$tmp/d.sql" || fail "drop script is more than the header"

# --without leaves out code written in the product's own language. A Firebird
# example with user triggers beside the auto-increment triggers its definition
# makes, procedures, views and (added here) a model script.
example="$(dirname "$0")/../../data/examples/Example2.qvm"
sed -e 's|<BEGINSCRIPT></BEGINSCRIPT>|<BEGINSCRIPT>/* begin of the model */</BEGINSCRIPT>|' \
  "$example" > "$tmp/lib.qvm"
gen() {  # name [args...]: create and drop script as $tmp/NAME.c.sql and $tmp/NAME.d.sql
  local n="$1"; shift
  "$cli" generate "$tmp/lib.qvm" -o "$tmp/$n.c.sql" --drop "$tmp/$n.d.sql" "$@"
}
has() { grep -q -e "$2" "$tmp/$1" || fail "$1 lacks $2"; }
lacks() { ! grep -q -e "$2" "$tmp/$1" || fail "$1 still has $2"; }
gen all
for f in all.c.sql all.d.sql; do
  has $f 'TRIGGER TR_AI_BOOK\b'; has $f 'TRIGGER TR_MEMBER_EXPIRY'; has $f 'PROCEDURE SP_CHECKOUT'
  has $f 'VIEW V_AVAILABLE_COPIES'
done
has all.c.sql 'begin of the model'
gen ut --without user-triggers
for f in ut.c.sql ut.d.sql; do
  has $f 'TRIGGER TR_AI_BOOK\b'; has $f 'TRIGGER TR_AI_MEMBER'
  lacks $f 'TRIGGER TR_MEMBER_EXPIRY'; lacks $f 'TRIGGER TR_LOAN_COPY_STATUS'
  has $f 'PROCEDURE SP_CHECKOUT'; has $f 'VIEW V_AVAILABLE_COPIES'
done
has ut.c.sql 'begin of the model'
# A list and a repeated option add up; case and blanks do not matter.
gen rv --without 'routines, VIEWS' --without model-script
for f in rv.c.sql rv.d.sql; do
  lacks $f 'PROCEDURE '; lacks $f 'VIEW '; has $f 'TRIGGER TR_MEMBER_EXPIRY'; has $f 'TABLE BOOK\b'
done
lacks rv.c.sql 'begin of the model'
[ "$(grep -c 'CREATE TRIGGER' "$tmp/ut.c.sql")" -eq \
  $(( $(grep -c 'CREATE TRIGGER' "$tmp/all.c.sql") - 2 )) ] || fail "not exactly the two user triggers left out"

# Views whose code names schemas, on a product without schemas: the script
# cannot create them as written, and standard error and the script say which.
aw="$(dirname "$0")/../../data/examples/AdventureWorks.qvm"
"$cli" convert "$aw" --target SQLITE3 -o "$tmp/aw.qvm" >/dev/null 2>&1
"$cli" generate "$tmp/aw.qvm" -o "$tmp/aw.sql" 2> "$tmp/aw.err"
grep -q '^View Sales.vSalesPerson names schemas .*Sales.*, but SQLite 3 has no schemas' "$tmp/aw.err" ||
  fail "no warning for Sales.vSalesPerson: $(cat "$tmp/aw.err")"
[ "$(grep -c '^View ' "$tmp/aw.err")" -eq "$(grep -c '^CREATE VIEW' "$tmp/aw.sql")" ] ||
  fail "not every view of the example warned about: $(cat "$tmp/aw.err")"
grep -q '^/\* View Sales.vSalesPerson names schemas' "$tmp/aw.sql" || fail "no comment in the script"
"$cli" generate "$aw" -o "$tmp/aw_ms.sql" 2> "$tmp/aw_ms.err"
[ ! -s "$tmp/aw_ms.err" ] || fail "warnings on a product with schemas: $(cat "$tmp/aw_ms.err")"

expect_exit() {
  local want="$1"; shift
  set +e
  "$cli" "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  set -e
  [ "$got" -eq "$want" ] || fail "exit $got instead of $want for: $*"
}
expect_exit 1 generate "$tmp/m.qvm" --option nosuch=1
grep -q 'Unknown generate option "nosuch"' "$tmp/err" || fail "message: $(cat "$tmp/err")"
expect_exit 1 generate "$tmp/m.qvm" --option comments=2
expect_exit 2 generate "$tmp/m.qvm" --option comments
expect_exit 2 generate
expect_exit 1 generate "$tmp/lib.qvm" --without user-triggers,indexes -o "$tmp/never.sql"
grep -q 'Unknown kind for --without: "indexes"' "$tmp/err" || fail "message: $(cat "$tmp/err")"
expect_exit 2 generate "$tmp/lib.qvm" --without
expect_exit 1 generate "$tmp/missing.qvm" -o "$tmp/never.sql"
[ ! -e "$tmp/never.sql" ] || fail "a script was written for a failed run"
[ ! -e "$tmp/cfg" ] || fail "settings folder touched"
echo ok
