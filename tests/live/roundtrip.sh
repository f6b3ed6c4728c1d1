#!/usr/bin/env bash
# roundtrip.sh MODEL TARGET [CLI]
# Converts MODEL to TARGET (unless it already has that target), generates the
# create and drop scripts, runs both on a fresh database of the live server
# without a single error and checks that the catalogue is empty afterwards.
# CLI is the quorvane-cli binary (default $QUORVANE_CLI).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -ge 2 ] || { echo "usage: $0 MODEL TARGET [CLI]" >&2; exit 2; }
model="$1"; target="${2^^}"; cli="${3:-${QUORVANE_CLI:-}}"
[ -f "$model" ] || { echo "no such model: $model" >&2; exit 2; }
[ -n "$cli" ] && [ -x "$cli" ] || { echo "quorvane-cli not given" >&2; exit 2; }
kind=$(live_kind "$target") || exit 2
live_connect "$kind"

LIVE_TMP=$(mktemp -d)
db=""
cleanup() {
  [ -n "$db" ] && live_drop_db "$kind" "$db" >/dev/null 2>&1 || true
  rm -rf "$LIVE_TMP"
}
trap cleanup EXIT
export QUORVANE_CONFIG_DIR="$LIVE_TMP/cfg" QUORVANE_USER_DATA_DIR="$LIVE_TMP/data"
fail() { echo "FAIL: $*"; exit 1; }
name=$(basename "$model" .qvm)

# The model's own target is named by the schema name of its embedded definition.
want=$("$cli" targets | awk -F'\t' -v t="$target" 'toupper($1) == t { print $2 }')
[ -n "$want" ] || fail "target $target is not installed"
have=$(tr -d '\r' < "$model" | grep -o -m 1 '<SCHEMA_NAME>[^<]*</SCHEMA_NAME>' \
       | sed -e 's/<[^>]*>//g' || true)
work="$model"
if [ "$have" != "$want" ]; then
  work="$LIVE_TMP/$name.$target.qvm"
  "$cli" convert "$model" --target "$target" -o "$work" --report "$LIVE_TMP/convert.txt" \
    > "$LIVE_TMP/convert.out" 2>&1 \
    || { cat "$LIVE_TMP/convert.out"; fail "convert $name ($have) to $target"; }
fi

create="$LIVE_TMP/$name.$target.create.sql"
drop="$LIVE_TMP/$name.$target.drop.sql"
"$cli" generate "$work" -o "$create" --drop "$drop" > "$LIVE_TMP/generate.out" 2>&1 \
  || { cat "$LIVE_TMP/generate.out"; fail "generate $name for $target"; }
[ -s "$create" ] || fail "generate wrote no create script"
[ -s "$drop" ] || fail "generate wrote no drop script"

db=$(live_new_db "$kind") || fail "no fresh $kind database"
live_run_sql "$kind" "$db" "$create" || fail "create script of $name on $target"
objs=$(live_catalog_objects "$kind" "$db") || fail "catalogue of $db not readable"
[ -n "$objs" ] || fail "create script of $name on $target made no object"
live_run_sql "$kind" "$db" "$drop" || fail "drop script of $name on $target"
live_catalog_empty "$kind" "$db" || fail "drop script of $name on $target left objects"
echo "ok: $name on $target, $(wc -l <<< "$objs") objects created and dropped"
