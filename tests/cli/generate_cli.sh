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
expect_exit 1 generate "$tmp/missing.qvm" -o "$tmp/never.sql"
[ ! -e "$tmp/never.sql" ] || fail "a script was written for a failed run"
[ ! -e "$tmp/cfg" ] || fail "settings folder touched"
echo ok
