#!/usr/bin/env bash
# harness_selftest.sh TARGET
# Proves the live harness on hand-written scripts: a create script with one
# object of each kind runs clean and the catalogue lists exactly those objects;
# the drop script empties it; a script with an error in the middle fails, stops
# there and shows the server's message at the right line; a drop script that
# forgets one object is caught by the catalogue check.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
[ $# -eq 1 ] || { echo "usage: $0 TARGET" >&2; exit 2; }
kind=$(live_kind "$1") || exit 2
fx="$here/fixtures/$kind"
live_connect "$kind"

LIVE_TMP=$(mktemp -d)
dbs=()
cleanup() {
  local d
  for d in "${dbs[@]}"; do live_drop_db "$kind" "$d" >/dev/null 2>&1 || true; done
  rm -rf "$LIVE_TMP"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
fresh() { local d; d=$(live_new_db "$kind") || fail "no fresh database"; dbs+=("$d"); DB="$d"; }
norm() { tr '[:upper:]' '[:lower:]' | LC_ALL=C sort; }

# 1. Create, then the catalogue shows exactly the objects made.
fresh
live_run_sql "$kind" "$DB" "$fx/create.sql" || fail "clean create script reported an error"
objs=$(live_catalog_objects "$kind" "$DB") || fail "catalogue not readable"
diff <(norm < "$fx/objects.txt") <(norm <<< "$objs") \
  || fail "catalogue after create differs from the objects made (< expected, > found)"
rc=0; out=$(live_catalog_empty "$kind" "$DB") || rc=$?
[ "$rc" -eq 1 ] || fail "catalog_empty said $rc on a database full of objects"

# 2. Drop, then nothing is left.
live_run_sql "$kind" "$DB" "$fx/drop.sql" || fail "clean drop script reported an error"
live_catalog_empty "$kind" "$DB" || fail "objects left after the full drop script"
# The script entry points agree.
"$here/catalog_empty.sh" "$kind" "$DB" > /dev/null || fail "catalog_empty.sh disagrees"

# 3. The same scripts with CR LF line ends, as the generator writes them.
fresh
sed 's/$/\r/' "$fx/create.sql" > "$LIVE_TMP/create-crlf.sql"
sed 's/$/\r/' "$fx/drop.sql" > "$LIVE_TMP/drop-crlf.sql"
live_run_sql "$kind" "$DB" "$LIVE_TMP/create-crlf.sql" || fail "CR LF create script failed"
live_run_sql "$kind" "$DB" "$LIVE_TMP/drop-crlf.sql" || fail "CR LF drop script failed"
live_catalog_empty "$kind" "$DB" || fail "objects left after the CR LF scripts"

# 4. An error in the middle: non-zero, stopped there, message and line shown.
fresh
rc=0; out=$(live_run_sql "$kind" "$DB" "$fx/error.sql") || rc=$?
[ "$rc" -ne 0 ] || fail "the error in error.sql went unnoticed"
grep -qi 'missing_table' <<< "$out" || fail "server message not shown: $out"
grep -qE '^>> +2  INSERT INTO missing_table' <<< "$out" \
  || fail "failing line not marked: $out"
objs=$(live_catalog_objects "$kind" "$DB") || fail "catalogue not readable"
grep -qi 'before_error' <<< "$objs" || fail "statement before the error did not run"
! grep -qi 'after_error' <<< "$objs" || fail "statements after the error still ran"
rc=0; "$here/run_sql.sh" "$kind" "$fx/error.sql" > /dev/null || rc=$?
[ "$rc" -ne 0 ] || fail "run_sql.sh returned 0 for error.sql"

# 5. A drop script that forgets one object: the catalogue check names it.
fresh
live_run_sql "$kind" "$DB" "$fx/create.sql" || fail "create script failed"
live_run_sql "$kind" "$DB" "$fx/drop_partial.sql" || fail "partial drop script failed"
rc=0; out=$(live_catalog_empty "$kind" "$DB") || rc=$?
[ "$rc" -eq 1 ] || fail "leftover not detected (exit $rc)"
diff <(norm < "$fx/leftover.txt") <(grep -v '^===' <<< "$out" | norm) \
  || fail "leftover list wrong (< expected, > found)"
rc=0; "$here/catalog_empty.sh" "$kind" "$DB" > /dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "catalog_empty.sh returned $rc for a leftover"

# 6. run_sql.sh on its own makes and removes its own database.
"$here/run_sql.sh" "$kind" "$fx/create.sql" > /dev/null || fail "run_sql.sh on create.sql"

echo "ok: live harness on $kind"
