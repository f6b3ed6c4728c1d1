#!/usr/bin/env bash
# reverse.sh KIND SAMPLE.sql TARGET QUORVANE-CLI [model-only|without-code|-] [READER]
#
# Loads a public sample schema with the product's own client, reads it back
# with "quorvane-cli reverse", and proves the model whole: the model holds as
# many tables, relationships, views, routines and sequences as the catalogue,
# and the model generated and run into an empty database gives a catalogue
# equal, fact by fact, to the one that was read (tables, columns with type,
# nullability and default, keys, checks, foreign keys with columns in order
# and rules, indexes, views, routines, sequences, triggers, comments).
# "model-only" stops after the first proof, for samples that use kinds the
# reader does not read (types, domains, triggers on PostgreSQL);
# "without-code" leaves routines and triggers out of the second proof, for
# code whose statements the product's batch client cannot take as one.
# READER is a reader id to use instead of the target's own (an InterBase
# reader on the Firebird server, say), or "odbc" for the general-purpose
# reader over the product's ODBC driver.
# Objects the reader does not read (Firebird domains, exceptions, and triggers
# for the Firebird reader) must be named in its log; the exceptions the
# routines raise are made in the new database beforehand, as a DBA would, and
# the triggers the reader left out are left out of the comparison.
set -euo pipefail
here="$(dirname "$0")"
. "$here/lib.sh"
. "$here/catalog_describe.sh"
[ $# -ge 4 ] || { echo "usage: $0 KIND SAMPLE.sql TARGET QUORVANE-CLI [model-only]" >&2; exit 2; }
kind="$1"; sample="$2"; target="$3"; cli="$4"; mode="${5:-}"; reader="${6:-}"
[ "$mode" != - ] || mode=""
[ -r "$sample" ] || live_unavailable "sample $sample is not there"
live_connect "$kind"

work=$(mktemp -d)
db=""
cleanup() {
  [ -z "$db" ] || live_drop_db "$kind" "$db" >/dev/null 2>&1 || true
  [ -z "${copy:-}" ] || live_drop_db "$kind" "$copy" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
db=$(LIVE_TMP="$work" live_new_db "$kind")

# The samples are written for a server of their own: owners, database
# creation and switching are left out, MariaDB samples use the fresh database.
case "$kind" in
  pg) sed -E -e '/OWNER TO/d' -e '/(TO|FROM) postgres;$/d' -e '/^(DROP|CREATE) DATABASE/d' -e '/^\\c /d' "$sample" > "$work/sample.sql" ;;
  my) sed -E -e '/^(DROP|CREATE) (DATABASE|SCHEMA)/d' -e "s/^USE .*;/USE $db;/" \
        -e "s/([ (])sakila\\./\\1$db./g" "$sample" > "$work/sample.sql" ;;
  fb) sed -E -e '/^create database/Id' -e '/^DROP TABLE/d' "$sample" > "$work/sample.sql"
      # This server takes no NULL column constraint, which the quartz columns
      # carry (a column is nullable unless marked otherwise anyway), and their
      # keys are too long for four bytes a character.
      case "$sample" in
        # Its RRULE table also repeats the constraint names of the SIMPLE one.
        *quartz*) sed -i -E -e '/NOT NULL/!s/ NULL(,|$)/\1/' \
                    -e '/CREATE TABLE QRTZ_RRULE_TRIGGERS/,/^\);/s/SIMPLE_TRG/RRULE_TRG/' \
                    "$work/sample.sql"
                  live_drop_db fb "$db"; export LIVE_FB_CHARSET=ISO8859_1
                  db=$(live_new_db fb) ;;
      esac ;;
  lite) cp "$sample" "$work/sample.sql" ;;
esac
live_run_sql "$kind" "$db" "$work/sample.sql"

case "$kind" in
  pg) conn="Provider=PostgreSQL;Data Source=$QV_PG_HOST;Port=$QV_PG_PORT;Initial Catalog=$db;User ID=$QV_PG_USER"
      password="$QV_PG_PASSWORD"; schema=() ;;
  my) conn="Provider=MySQL;Data Source=$QV_MY_HOST;Port=$QV_MY_PORT;User ID=$QV_MY_USER"
      password="$QV_MY_PASSWORD"; schema=(--schema "$db") ;;
  fb) conn="Provider=Firebird;Data Source=$QV_FB_HOST;Port=$QV_FB_PORT;Initial Catalog=$db;User ID=$QV_FB_USER"
      password="$QV_FB_PASSWORD"; schema=() ;;
  lite) conn="Provider=SQLite;Data Source=$db"; password="-"; schema=() ;;
esac
readers=()
[ -z "$reader" ] || readers=(--reader "$reader")
# "odbc": the general-purpose reader over the product's ODBC driver, named in
# the connection string (no data source set up beforehand).
if [ "$reader" = odbc ]; then
  readers=(--reader 1)
  case "$kind" in
    pg) conn="Driver={PostgreSQL Unicode};Server=$QV_PG_HOST;Port=$QV_PG_PORT;Database=$db;User ID=$QV_PG_USER" ;;
    my) conn="Driver={MariaDB Unicode};Server=$QV_MY_HOST;Port=$QV_MY_PORT;Database=$db;User ID=$QV_MY_USER"
        schema=() ;;
    lite) conn="Driver={SQLite3};Database=$db" ;;
    *) echo "no ODBC driver for $kind" >&2; exit 2 ;;
  esac
  driver=$(sed -E 's/.*Driver=\{([^}]*)\}.*/\1/' <<< "$conn")
  odbcinst -q -d -n "$driver" > /dev/null 2>&1 || live_unavailable "ODBC driver $driver is not installed"
fi
QUORVANE_PASSWORD="$password" "$cli" reverse --connection "$conn" --target "$target" \
  "${schema[@]}" "${readers[@]}" --option appendscriptterm=1 -o "$work/model.qvm" 2> "$work/progress.txt" || {
  cat "$work/progress.txt"; echo "FAIL: reverse"; exit 1; }
if [ "$password" != - ] && grep -qF "$password" "$work/progress.txt"; then echo "FAIL: the password was printed"; exit 1; fi
tail -n 1 "$work/progress.txt"

live_describe "$kind" "$db" > "$work/before.txt"
summary=$("$cli" check "$work/model.qvm")
echo "$summary"
count() { grep -c "^$1 " "$work/before.txt" || true; }
expect() {  # name value
  echo "$summary" | grep -qw "$1=$2" || { echo "FAIL: the model should hold $1=$2"; exit 1; }
}
expect tables "$(count table)"
expect views "$(count view)"
case "$kind" in
  pg) expect relationships "$(grep -c '^constraint .* FOREIGN KEY' "$work/before.txt" || true)"
      expect sequences "$(count sequence)"
      # overloads of one name are one routine of the model
      expect routines "$(grep '^routine ' "$work/before.txt" | sed 's/(.*//' | sort -u | wc -l)" ;;
  my) expect relationships "$(count 'foreign key')"
      expect routines "$(( $(count procedure) + $(count function) ))" ;;
  fb) expect relationships "$(count 'foreign key')"
      expect routines "$(count procedure)"
      expect sequences "$(count generator)" ;;
  lite) expect relationships "$(count 'foreign key')" ;;
esac
# What the reader leaves out is named in its log, with the reason.
if [ "$kind" = pg ] && [ -z "$reader" ]; then
  for what in "trigger:pg_trigger WHERE NOT tgisinternal" "domain:pg_type WHERE typtype = 'd' AND typnamespace > 99 AND typnamespace::regnamespace::text NOT IN ('information_schema')" \
              "aggregate:pg_proc WHERE prokind = 'a' AND pronamespace::regnamespace::text NOT IN ('pg_catalog', 'information_schema')"; do
    k="${what%%:*}"
    have=$(_pg -d "$db" -tA -c "SELECT count(*) FROM ${what#*:}")
    named=$(grep -c "^\[$k\] " "$work/progress.txt" || true)
    [ "$have" = "$named" ] || { echo "FAIL: $have ${k}s in the database, $named named in the log"; exit 1; }
  done
fi
if [ "$kind" = fb ]; then
  named() {  # kind, names...
    local k="$1" n; shift
    for n in "$@"; do
      grep -qF "[$k] $n:" "$work/progress.txt" || { echo "FAIL: $k $n is not named in the log"; exit 1; }
    done
  }
  mapfile -t domains < <(printf 'select trim(rdb$field_name) from rdb$fields where coalesce(rdb$system_flag, 0) = 0 and rdb$field_name not starting '"'"'RDB$'"'"';\n' \
    | _fb "$db" | sed -e 's/[[:space:]]*$//' | grep -vE '^(=*|TRIM)$' || true)
  echo "domains in the database: ${#domains[@]}"
  named domain "${domains[@]}"
  if [ -z "$reader" ]; then
    mapfile -t triggers < <(grep '^trigger ' "$work/before.txt" | awk '{ print $2 }')
    named trigger "${triggers[@]}"
    grep -v '^trigger ' "$work/before.txt" > "$work/code.txt" || true
    mv "$work/code.txt" "$work/before.txt"
  fi
fi
[ "$mode" != model-only ] || { echo "OK: the model holds every object"; exit 0; }

without=()
if [ "$mode" = without-code ]; then
  without=(--without routines,user-triggers)
  grep -vE '^(procedure|function|trigger|routine) ' "$work/before.txt" > "$work/code.txt" || true
  mv "$work/code.txt" "$work/before.txt"
fi
# ODBC has no call that gives a view's text or a table's triggers: the views
# are in the model (first proof) but cannot be made again.
if [ "$reader" = odbc ]; then
  grep -vE '^(view|trigger) ' "$work/before.txt" > "$work/code.txt" || true
  mv "$work/code.txt" "$work/before.txt"
fi
# SQLite takes foreign keys only inside CREATE TABLE.
[ "$kind" != lite ] || without+=(--option tablefkconstraints=1)
"$cli" generate "$work/model.qvm" "${without[@]}" -o "$work/create.sql"
case "$kind" in
  # Object names carry the schema; a fresh database has the same schemas.
  pg) copy=$(live_new_db pg) ;;
  # Here the schema is the database itself: it is made again, empty.
  my) live_drop_db my "$db"; _my -e "CREATE DATABASE $db"; copy="" ;;
  fb|lite) copy=$(LIVE_TMP="$work" live_new_db "$kind") ;;
esac
if [ "$kind" = fb ] && grep -qi '^CREATE EXCEPTION' "$work/sample.sql"; then
  awk 'toupper($0) ~ /^CREATE EXCEPTION/ { on = 1 } on { sub(/!!/, ";"); print } on && /;/ { on = 0 }' \
    "$work/sample.sql" > "$work/exceptions.sql"
  live_run_sql fb "$copy" "$work/exceptions.sql"
fi
# The MariaDB client ends a statement at every ";", also inside a routine or
# trigger body: each of those is given its own delimiter, as one does to run
# such code in the client (the body ends at "END;" before the blank line that
# follows every object of the script).
if [ "$kind" = my ]; then
  awk '
    function flush() { if (held != "") { print held; held = "" } }
    /^CREATE (DEFINER=[^ ]+ )?(PROCEDURE|FUNCTION|TRIGGER) / { flush(); print "DELIMITER $$"; on = 1 }
    on && held != "" && /^[[:space:]]*$/ { sub(/;[[:space:]]*$/, " $$", held); print held; held = ""
                                           print "DELIMITER ;"; on = 0 }
    on && /^[[:space:]]*END;[[:space:]]*$/ { flush(); held = $0; next }
    { flush(); print }
    END { if (held != "") { sub(/;[[:space:]]*$/, " $$", held); print held; print "DELIMITER ;" } }
  ' "$work/create.sql" > "$work/create.client.sql"
  mv "$work/create.client.sql" "$work/create.sql"
fi
live_run_sql "$kind" "${copy:-$db}" "$work/create.sql"
live_describe "$kind" "${copy:-$db}" > "$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt"; then
  echo "FAIL: the database made from the model differs from the one read"
  exit 1
fi
echo "OK: $(wc -l < "$work/before.txt") catalogue facts equal"
