#!/usr/bin/env bash
# compare_generated.sh KIND SOURCE TARGET QUORVANE-CLI [read-only]
#
# No false differences. SOURCE is a model file (converted to TARGET when it is
# written for another product), or a public sample
# script that is loaded with the product's own client and read back into a
# model. The model is generated into an empty database, and comparing the
# model with that database reports nothing; so does the model against itself
# through --file, and a sample's model against the database it was read from.
# "read-only" stops before generating, for samples whose code the product's
# batch client cannot take back as one script.
set -euo pipefail
here="$(dirname "$0")"
. "$here/lib.sh"
[ $# -ge 4 ] || { echo "usage: $0 KIND SOURCE TARGET QUORVANE-CLI" >&2; exit 2; }
kind="$1"; source="$2"; target="$3"; cli="$4"; mode="${5:-}"
[ -r "$source" ] || live_unavailable "$source is not there"
live_connect "$kind"

work=$(mktemp -d)
export QUORVANE_CONFIG_DIR="$work/cfg" QUORVANE_USER_DATA_DIR="$work/data"
dbs=()
cleanup() {
  local d
  for d in "${dbs[@]}"; do
    # Schema databases of MariaDB refer to each other's tables.
    if [ "$kind" = my ]; then
      _my -e "SET FOREIGN_KEY_CHECKS = 0; DROP DATABASE IF EXISTS $d" >/dev/null 2>&1 || true
    else
      live_drop_db "$kind" "$d" >/dev/null 2>&1 || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

case "$kind" in
  pg) conn() { echo "Provider=PostgreSQL;Data Source=$QV_PG_HOST;Port=$QV_PG_PORT;Initial Catalog=$1;User ID=$QV_PG_USER"; }
      export QUORVANE_PASSWORD="$QV_PG_PASSWORD"
      on() { :; } ;;
  my) conn() { echo "Provider=MySQL;Data Source=$QV_MY_HOST;Port=$QV_MY_PORT;User ID=$QV_MY_USER"; }
      export QUORVANE_PASSWORD="$QV_MY_PASSWORD"
      # The schema is the database itself.
      on() { echo "--schema"; echo "$1"; } ;;
  fb) conn() { echo "Provider=Firebird;Data Source=$QV_FB_HOST;Port=$QV_FB_PORT;Initial Catalog=$1;User ID=$QV_FB_USER"; }
      export QUORVANE_PASSWORD="$QV_FB_PASSWORD"
      # The quartz keys are too long for four bytes a character.
      case "$source" in *quartz*) export LIVE_FB_CHARSET=ISO8859_1 ;; esac
      on() { :; } ;;
  lite) conn() { echo "Provider=SQLite;Data Source=$1"; }
        export QUORVANE_PASSWORD=-
        on() { :; } ;;
  *) live_unavailable "no comparison with $kind here" ;;
esac
# SQLite files go into the scratch folder.
export LIVE_TMP="$work"

# compare MODEL DB: nothing may differ.
no_differences() {
  local status=0
  "$cli" compare "$1" --connection "$(conn "$2")" $(on "$2") "${without[@]}" \
    > "$work/out.txt" 2> "$work/err.txt" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/out.txt" "$work/err.txt"; fail "$3 (exit $status)"; }
}

# Code is read with its statement terminators, so that the generated script
# runs; the comparison reads with the same stored setting.
mkdir -p "$QUORVANE_CONFIG_DIR"
printf '[REVERSE ENGINEERING]\nappendscriptterm=1\n' > "$QUORVANE_CONFIG_DIR/Config.ini"

model="$work/model.qvm"
without=()
case "$source" in
  *.qvm)
    # A model of another product is converted first; its trigger and routine
    # code stays in the old product's language, so the database is made and
    # compared without it (and without views written for schemas the target
    # lacks).
    want=$("$cli" targets | awk -F'\t' -v t="$target" 'toupper($1) == t { print $2 }')
    [ -n "$want" ] || fail "target $target is not installed"
    have=$(tr -d '\r' < "$source" | grep -o -m 1 '<SCHEMA_NAME>[^<]*</SCHEMA_NAME>' \
           | sed -e 's/<[^>]*>//g' || true)
    if [ "$have" = "$want" ]; then
      cp "$source" "$model"
    else
      without=(--without user-triggers,routines,model-script)
      "$cli" convert "$source" --target "$target" -o "$model" > "$work/convert.out" 2>&1 \
        || { cat "$work/convert.out"; fail "convert to $target"; }
      # Views naming schemas the target lacks cannot be made there.
      if live_views_name_schemas "$source" "$model" "$cli"; then
        without=(--without user-triggers,routines,views,model-script)
      fi
    fi
    ;;
  *)
    db=$(live_new_db "$kind"); dbs+=("$db")
    case "$kind" in
      pg) sed -E -e '/OWNER TO/d' -e '/(TO|FROM) postgres;$/d' -e '/^(DROP|CREATE) DATABASE/d' \
            -e '/^\\c /d' "$source" > "$work/sample.sql" ;;
      my) sed -E -e '/^(DROP|CREATE) (DATABASE|SCHEMA)/d' -e "s/^USE .*;/USE $db;/" \
            -e "s/([ (])sakila\\./\\1$db./g" "$source" > "$work/sample.sql" ;;
      fb) sed -E -e '/^create database/Id' -e '/^DROP TABLE/d' "$source" > "$work/sample.sql"
          # This server takes no NULL column constraint, which the quartz
          # columns carry, and their RRULE table repeats the constraint names
          # of the SIMPLE one.
          case "$source" in
            *quartz*) sed -i -E -e '/NOT NULL/!s/ NULL(,|$)/\1/' \
                        -e '/CREATE TABLE QRTZ_RRULE_TRIGGERS/,/^\);/s/SIMPLE_TRG/RRULE_TRG/' \
                        "$work/sample.sql" ;;
          esac ;;
      lite) cp "$source" "$work/sample.sql" ;;
    esac
    live_run_sql "$kind" "$db" "$work/sample.sql" || fail "loading the sample"
    "$cli" reverse --connection "$(conn "$db")" $(on "$db") --target "$target" \
      -o "$model" 2> "$work/progress.txt" \
      || { cat "$work/progress.txt"; fail "reading the sample back"; }
    no_differences "$model" "$db" "the sample's model differs from the database it was read from"
    ;;
esac

status=0
"$cli" compare "$model" --file "$model" > "$work/out.txt" || status=$?
[ "$status" -eq 0 ] || { cat "$work/out.txt"; fail "the model differs from itself"; }
[ "$mode" != read-only ] || { echo "OK: $(basename "$source") on $target: no differences"; exit 0; }

"$cli" generate "$model" -o "$work/create.sql" "${without[@]}" > "$work/generate.out" 2>&1 \
  || { cat "$work/generate.out"; fail "generate"; }
copy=$(live_new_db "$kind"); dbs+=("$copy")
if [ "$kind" = my ]; then
  # Names qualified with the sample's database point at the copy.
  [ -z "${db:-}" ] || sed -i "s/\\b$db\\./$copy./g" "$work/create.sql" "$model"
fi
if [ "$kind" = fb ] && grep -qi '^CREATE EXCEPTION' "$work/sample.sql" 2>/dev/null; then
  # Exceptions are no part of a model; the sample's are made first.
  awk 'toupper($0) ~ /^CREATE EXCEPTION/ { on = 1 } on { sub(/!!/, ";"); print } on && /;/ { on = 0 }' \
    "$work/sample.sql" > "$work/exceptions.sql"
  live_run_sql fb "$copy" "$work/exceptions.sql" || fail "the sample's exceptions"
fi
# Schemas the model's names are qualified with are made beforehand, as a DBA
# would; on MariaDB each is a database of the whole server, read along.
mapfile -t schemas < <(tr -d '\r' < "$work/create.sql" \
  | grep -oE '^CREATE (TABLE|VIEW|SEQUENCE|DOMAIN) [A-Za-z_][A-Za-z0-9_]*\.' \
  | awk '{ sub(/\.$/, "", $3); print $3 }' | sort -u | grep -vx "$copy" || true)
for s in "${schemas[@]}"; do
  case "$kind" in
    pg) echo "CREATE SCHEMA IF NOT EXISTS $s;" > "$work/schema.sql" ;;
    my) echo "CREATE DATABASE $s;" > "$work/schema.sql"; dbs+=("$s") ;;
  esac
  live_run_sql "$kind" "$copy" "$work/schema.sql" || fail "schema $s"
done
live_run_sql "$kind" "$copy" "$work/create.sql" || fail "the create script"
if [ "$kind" = my ] && [ ${#schemas[@]} -gt 0 ]; then
  # Every object is in those; the copy itself stays empty.
  on() { for s in "${schemas[@]}"; do echo "--schema"; echo "$s"; done; }
fi
no_differences "$model" "$copy" "the model differs from the database generated from it"
echo "OK: $(basename "$source") on $target: no differences"
