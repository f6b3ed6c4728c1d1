#!/usr/bin/env bash
# roundtrip.sh MODEL TARGET [CLI]
# Converts MODEL to TARGET (unless it already has that target), generates the
# create and drop scripts (a converted copy without its user triggers, routines
# and model script, which stay in the old product's language, and without views
# naming schemas the target lacks), runs both on a fresh database of the live
# server without a single error and checks that the catalogue is empty
# afterwards, also in the schemas made for the scripts.
# CLI is the quorvane-cli binary (default $QUORVANE_CLI).
# QV_CREATE_SCHEMAS=1: the script creates the schemas itself (generate option
# "createschemas"), so none is made beforehand.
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
made=()  # MariaDB: schema databases this run created, dropped also on failure
cleanup() {
  local s
  for s in "${made[@]}"; do live_drop_db my "$s" >/dev/null 2>&1 || true; done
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
without=()
if [ "$have" != "$want" ]; then
  # Trigger, routine and model-script code stays written for the old product;
  # views are plain SQL and go along (unless below).
  without=(--without user-triggers,routines,model-script)
  work="$LIVE_TMP/$name.$target.qvm"
  "$cli" convert "$model" --target "$target" -o "$work" --report "$LIVE_TMP/convert.txt" \
    > "$LIVE_TMP/convert.out" 2>&1 \
    || { cat "$LIVE_TMP/convert.out"; fail "convert $name ($have) to $target"; }
  # Views naming schemas the target lacks are left out as well.
  if live_views_name_schemas "$model" "$work" "$cli"; then
    without=(--without user-triggers,routines,views,model-script)
  fi
fi

create="$LIVE_TMP/$name.$target.create.sql"
drop="$LIVE_TMP/$name.$target.drop.sql"
own_schemas="${QV_CREATE_SCHEMAS:-0}"
options=()
[ "$own_schemas" = 1 ] && options=(--option createschemas=1)
"$cli" generate "$work" -o "$create" --drop "$drop" "${without[@]}" "${options[@]}" \
  > "$LIVE_TMP/generate.out" 2>&1 \
  || { cat "$LIVE_TMP/generate.out"; fail "generate $name for $target"; }
[ -s "$create" ] || fail "generate wrote no create script"
[ -s "$drop" ] || fail "generate wrote no drop script"

# Schema-qualified names need their schemas, which no model object creates:
# made beforehand and dropped afterwards, as a DBA would. On PostgreSQL they are
# dropped without CASCADE, so that a leftover object still shows; on MariaDB a
# schema is a database of the whole server, whose catalogue is read like the
# test database's before it is dropped.
schemas=()
if [ "$kind" = pg ] || [ "$kind" = my ]; then
  mapfile -t schemas < <(tr -d '\r' < "$create" \
    | grep -oE '^CREATE (TABLE|VIEW|SEQUENCE|DOMAIN) [A-Za-z_][A-Za-z0-9_]*\.' \
    | awk '{ sub(/\.$/, "", $3); print $3 }' | sort -u)
fi
schema_sql() {  # verb file
  local s
  for s in "${schemas[@]}"; do echo "$1 SCHEMA $s;"; done > "$2"
}
# Every user object of the test database and, on MariaDB, of the schema
# databases (named schema.object).
all_objects() {
  local s
  live_catalog_objects "$kind" "$db" || return
  if [ "$kind" = my ]; then
    for s in "${schemas[@]}"; do
      live_catalog_objects my "$s" | sed -e "s/ / $s./" || return
    done
  fi
}

db=$(live_new_db "$kind") || fail "no fresh $kind database"
if [ "$own_schemas" = 1 ]; then
  [ ${#schemas[@]} -gt 0 ] || fail "$name names no schema on $target"
  # grep reads to the end: quitting at the first match would break tr's pipe
  # and, under pipefail, fail the test whenever tr was still writing.
  tr -d '\r' < "$create" | grep -E '^CREATE (SCHEMA|DATABASE) ' > /dev/null \
    || fail "the create script of $name makes no schema"
  [ "$kind" = my ] && made=("${schemas[@]}")
elif [ ${#schemas[@]} -gt 0 ] && [ "$kind" = pg ]; then
  schema_sql CREATE "$LIVE_TMP/schemas.create.sql"
  live_run_sql "$kind" "$db" "$LIVE_TMP/schemas.create.sql" || fail "schemas for $name on $target"
elif [ ${#schemas[@]} -gt 0 ]; then
  for s in "${schemas[@]}"; do
    echo "CREATE DATABASE $s;" > "$LIVE_TMP/schema.create.sql"
    live_run_sql "$kind" "$db" "$LIVE_TMP/schema.create.sql" || fail "schema $s for $name on $target"
    made+=("$s")
  done
fi
live_run_sql "$kind" "$db" "$create" || fail "create script of $name on $target"
objs=$(all_objects) || fail "catalogue of $db not readable"
[ -n "$objs" ] || fail "create script of $name on $target made no object"
live_run_sql "$kind" "$db" "$drop" || fail "drop script of $name on $target"
if [ ${#schemas[@]} -gt 0 ] && [ "$kind" = pg ]; then
  schema_sql DROP "$LIVE_TMP/schemas.drop.sql"
  live_run_sql "$kind" "$db" "$LIVE_TMP/schemas.drop.sql" || fail "schemas of $name on $target"
fi
live_catalog_empty "$kind" "$db" || fail "drop script of $name on $target left objects"
for s in "${made[@]}"; do
  live_catalog_empty my "$s" || fail "drop script of $name on $target left objects in $s"
done
for s in "${made[@]}"; do
  live_drop_db my "$s" || fail "schema $s of $name on $target"
done
made=()
echo "ok: $name on $target, $(wc -l <<< "$objs") objects created and dropped"
