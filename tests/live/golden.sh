#!/usr/bin/env bash
# golden.sh TARGET [GOLDEN_DIR]
# Runs the golden create script of TARGET and then its drop script in a fresh
# database of the matching live server, without a single error, and checks that
# the catalogue is empty afterwards: the definitions' templates must produce SQL
# the product really accepts, not only text that matches the stored files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 TARGET [GOLDEN_DIR]" >&2; exit 2; }
target="${1^^}"
dir="${2:-$here/../script/golden}"
create="$dir/$target.create.sql"
drop="$dir/$target.drop.sql"
[ -f "$create" ] && [ -f "$drop" ] || { echo "no golden scripts for $target in $dir" >&2; exit 2; }

# db.sh skips (77) when the server is not running; pass that on.
rc=0
db=$("$here/db.sh" new "$target") || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"
trap '"$here/db.sh" drop "$target" "$db" >/dev/null 2>&1 || true' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$here/run_sql.sh" "$target" "$create" "$db" || fail "golden create script of $target"
objs=$(. "$here/lib.sh"; live_connect "$(live_kind "$target")"; \
       live_catalog_objects "$(live_kind "$target")" "$db") || fail "catalogue of $db not readable"
[ -n "$objs" ] || fail "golden create script of $target made no object"
"$here/run_sql.sh" "$target" "$drop" "$db" || fail "golden drop script of $target"
"$here/catalog_empty.sh" "$target" "$db" || fail "golden drop script of $target left objects"
echo "ok: golden scripts of $target, $(wc -l <<< "$objs") objects created and dropped"
