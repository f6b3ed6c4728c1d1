#!/usr/bin/env bash
# compare.sh KIND QUORVANE-CLI
#
# The alter script proven on a server. A database is made from
# fixtures/compare/KIND_before.sql and holds rows; the model is what a second
# database made from KIND_after.sql reads back as (changes of every kind).
# The model is compared with the first database, its alter script runs there
# without a single error, a second comparison finds nothing, and every row
# keeps its values in the columns both sides have. A model compared with the
# database it was read from, and a model compared with itself, report nothing.
set -euo pipefail
here="$(dirname "$0")"
. "$here/lib.sh"
[ $# -ge 2 ] || { echo "usage: $0 KIND QUORVANE-CLI" >&2; exit 2; }
kind="$1"; cli="$2"
live_connect "$kind"
fixtures="$here/fixtures/compare"

work=$(mktemp -d)
export QUORVANE_CONFIG_DIR="$work/cfg" QUORVANE_USER_DATA_DIR="$work/data"
db=""; other=""
cleanup() {
  [ -z "$db" ] || live_drop_db "$kind" "$db" >/dev/null 2>&1 || true
  [ -z "$other" ] || live_drop_db "$kind" "$other" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# SQLite files go into the scratch folder.
export LIVE_TMP="$work"
db=$(live_new_db "$kind")
other=$(live_new_db "$kind")
live_run_sql "$kind" "$db" "$fixtures/${kind}_before.sql"
live_run_sql "$kind" "$other" "$fixtures/${kind}_after.sql"

case "$kind" in
  pg) target=POSTGRESQL9
      conn() { echo "Provider=PostgreSQL;Data Source=$QV_PG_HOST;Port=$QV_PG_PORT;Initial Catalog=$1;User ID=$QV_PG_USER"; }
      export QUORVANE_PASSWORD="$QV_PG_PASSWORD"
      rows() { _pg -d "$db" -At -c "$1"; }
      schema=() ;;
  my) target=MYSQL5
      conn() { echo "Provider=MySQL;Data Source=$QV_MY_HOST;Port=$QV_MY_PORT;User ID=$QV_MY_USER"; }
      export QUORVANE_PASSWORD="$QV_MY_PASSWORD"
      rows() { _my --batch --skip-column-names --database="$db" -e "$1"; }
      schema=(--schema) ;;
  fb) target=FIREBIRD2
      conn() { echo "Provider=Firebird;Data Source=$QV_FB_HOST;Port=$QV_FB_PORT;Initial Catalog=$1;User ID=$QV_FB_USER"; }
      export QUORVANE_PASSWORD="$QV_FB_PASSWORD"
      rows() { printf 'SET HEADING OFF;\n%s;\n' "$1" | _fb "$db" | sed -e 's/[[:space:]]*$//' -e '/^$/d'; }
      schema=() ;;
  lite) target=SQLITE3
      conn() { echo "Provider=SQLite;Data Source=$1"; }
      export QUORVANE_PASSWORD=-
      rows() { sqlite3 -batch "$db" "$1"; }
      schema=() ;;
  *) live_unavailable "no comparison fixtures for $kind" ;;
esac
as_text() { case "$kind" in pg|fb) echo "cast($1 AS varchar(10))" ;; *) echo "cast($1 AS char)" ;; esac; }
# The values of a row as one text, joined with ":".
joined() {
  case "$kind" in
    pg|my) local IFS=,; echo "concat_ws(':', $*)" ;;
    *) local out="$1"; shift
       while [ $# -gt 0 ]; do out="$out || ':' || $1"; shift; done
       echo "$out" ;;
  esac
}
# Where the connection does not name the database, the schema does.
on() { if [ ${#schema[@]} -gt 0 ]; then echo "--schema"; echo "$1"; fi; }

# Code is read with its statement terminators, so that the alter script runs;
# the comparisons read with the same stored setting.
mkdir -p "$QUORVANE_CONFIG_DIR"
printf '[REVERSE ENGINEERING]\nappendscriptterm=1\n' > "$QUORVANE_CONFIG_DIR/Config.ini"

"$cli" reverse --connection "$(conn "$other")" $(on "$other") --target "$target" -o "$work/after.qvm" 2> "$work/progress.txt" \
  || { cat "$work/progress.txt"; fail "reading the changed database"; }
"$cli" reverse --connection "$(conn "$db")" $(on "$db") $(on "$db") --target "$target" -o "$work/before.qvm" 2> "$work/progress.txt" \
  || { cat "$work/progress.txt"; fail "reading the database"; }

# A schema that is a database of its own: the changed model names the
# database it is compared with.
if [ ${#schema[@]} -gt 0 ]; then
  sed -i "s/$other/$db/g" "$work/after.qvm"
fi

# compare MODEL ARGS... -> output in $work/out.txt, status in $status
run_compare() {
  status=0
  "$cli" compare "$@" > "$work/out.txt" 2> "$work/err.txt" || status=$?
}

# No false differences: a model against its own database and against itself.
run_compare "$work/before.qvm" --connection "$(conn "$db")" $(on "$db")
[ "$status" -eq 0 ] || { cat "$work/out.txt" "$work/err.txt"; fail "the database's own model differs (exit $status)"; }
run_compare "$work/after.qvm" --file "$work/after.qvm"
[ "$status" -eq 0 ] || { cat "$work/out.txt"; fail "a model differs from itself"; }

# The database is read while the model loads. A model that cannot be loaded
# still ends the run with exit 1 (the read under way is stopped), and so does
# a database that cannot be read, reported once the model is loaded.
printf 'not a model' > "$work/bad.qvm"
run_compare "$work/bad.qvm" --connection "$(conn "$db")" $(on "$db")
[ "$status" -eq 1 ] || { cat "$work/out.txt" "$work/err.txt"; fail "a damaged model should fail with 1, got $status"; }
missing=()
case "$kind" in
  pg) missing=(--connection "$(conn "${db}_missing")") ;;
  my) missing=(--connection "$(conn "$db")" --schema "${db}_missing") ;;
esac
if [ ${#missing[@]} -gt 0 ]; then
  run_compare "$work/before.qvm" "${missing[@]}"
  [ "$status" -eq 1 ] && grep -q "${db}_missing" "$work/err.txt" \
    || { cat "$work/out.txt" "$work/err.txt"; fail "a database that cannot be read should fail with 1 and name it, got $status"; }
fi

# The changed model against the database: differences, and an alter script.
run_compare "$work/after.qvm" --connection "$(conn "$db")" $(on "$db") --alter "$work/alter.sql"
[ "$status" -eq 3 ] || { cat "$work/out.txt" "$work/err.txt"; fail "differences expected (exit $status)"; }
echo "--- differences ---"; cat "$work/out.txt"
case "$kind" in pg) owner=public ;; my) owner="$db" ;; *) owner="" ;; esac
# SQLite keeps the names of keys only in the table's statement, where they
# are read from.
uq=uq_region_name; fk=fk_note_customer
expected=("Table	audit	public	>" "Table	obsolete	public	<" "Column	phone	public.customer	>"
          "Column	legacy_code	public.customer	<" "Column	email	public.customer	<>"
          "Column	status	public.customer	<>"
          "Index	ix_customer_email	public.customer	>" "Unique Constraint	$uq	public.region	>"
          "Foreign Key	$fk	public.note	>" "View	v_customer	public	<>")
case "$kind" in
  pg) expected+=("Sequence	seq_audit	public	>" "Column	name	public.customer	<>"
                 "Check Constraint	ck_customer_status	public.customer	>") ;;
  my) expected+=("Column	name	public.customer	<>") ;;
  fb) expected+=("Column	score	public.customer	<>" "Generator	gen_audit	public	>" "Generator	gen_old	public	<" "Column	name	public.customer	<>"
                 "Column	name	public.region	<>" "Check Constraint	ck_customer_status	public.customer	>") ;;
  lite) expected+=("Column	score	public.customer	<>" "Check Constraint	ck_customer_status	public.customer	>"
                   "Trigger	tr_note_body	public.note	<>" "Trigger	tr_customer_audit	public.customer	>"
                   "Trigger	tr_region_name	public.region	<") ;;
esac
for pattern in "${expected[@]}"; do
  if [ -n "$owner" ]; then pattern="${pattern//public/$owner}"
  else pattern="${pattern//	public./	}"; pattern="${pattern//	public	/		}"; fi
  [ "$kind" != fb ] || pattern=$(echo "$pattern" | awk -F'\t' -v OFS='\t' '{ for (i = 2; i <= NF; i++) $i = toupper($i); print }')
  grep -qF "$pattern" "$work/out.txt" || fail "not listed: $pattern"
done
[ "$kind" = lite ] || ! grep -qiE '^DROP TABLE (customer|region|note)\b' "$work/alter.sql" \
  || { cat "$work/alter.sql"; fail "a table that can be altered is dropped"; }
if [ "$kind" = lite ]; then
  # A rebuild runs with references off; they are checked at the end and the
  # whole script is undone when one is broken. The setting belongs to the
  # connection, so the script runs in one that has references on, and they
  # must be on again afterwards in that same connection.
  cp "$db" "$work/broken.db"
  sqlite3 -batch "$work/broken.db" "INSERT INTO customer (customer_id, name, email, region_id) VALUES (3, 'Eve', 'eve@example.org', 99)"
  if out=$({ echo 'PRAGMA foreign_keys = ON;'; cat "$work/alter.sql"; } | sqlite3 -bail -batch "$work/broken.db" 2>&1); then
    cat "$work/alter.sql"; fail "the alter script ran over a broken reference"
  fi
  echo "$out" | grep -q foreign_key_violation || { echo "$out"; fail "no reference check failed"; }
  [ "$(sqlite3 -batch "$work/broken.db" "SELECT count(*) FROM sqlite_master WHERE name IN ('obsolete', 'qv_new_customer', 'audit')")" = 1 ] \
    || fail "a failed alter script left changes behind"
  out=$({ echo 'PRAGMA foreign_keys = ON;'; cat "$work/alter.sql"; echo 'PRAGMA foreign_keys;'; } \
        | sqlite3 -bail -batch "$db" 2>&1) || { echo "$out"; cat "$work/alter.sql"; fail "the alter script failed"; }
  [ "$(echo "$out" | tail -n 1)" = 1 ] || { echo "$out"; fail "references left off after the alter script"; }
else
  live_run_sql "$kind" "$db" "$work/alter.sql" || { cat "$work/alter.sql"; fail "the alter script failed"; }
fi

run_compare "$work/after.qvm" --connection "$(conn "$db")" $(on "$db")
[ "$status" -eq 0 ] || { cat "$work/out.txt" "$work/err.txt"; echo "--- script ---"; cat "$work/alter.sql"; fail "differences left after the alter script"; }

# The rows are still there with their values where both sides have the column.
[ "$(rows "SELECT $(joined customer_id name "coalesce(email, '-')" status region_id) FROM customer ORDER BY customer_id")" \
  = "$(printf '1:Ann:ann@example.org:gold:1\n2:Bob:bob@example.org:new:2')" ] \
  || { rows "SELECT * FROM customer"; fail "customer rows changed"; }
[ "$(rows "SELECT $(joined note_id "coalesce($(as_text obsolete_id), '-')" body) FROM note ORDER BY note_id")" \
  = "$(printf '1:7:first\n2:-:second')" ] || fail "note rows changed"
[ "$(rows "SELECT $(joined region_id name) FROM region ORDER BY region_id")" = "$(printf '1:North\n2:South')" ] \
  || fail "region rows changed"
if [ "$kind" = fb ] || [ "$kind" = lite ]; then
  # A column that lost its default and its NOT NULL keeps its values.
  [ "$(rows "SELECT $(joined customer_id score) FROM customer ORDER BY customer_id")" = "$(printf '1:5\n2:0')" ] \
    || fail "customer scores changed"
fi
echo "OK: alter script applied, no difference left, rows kept"
