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
  *) live_unavailable "no comparison fixtures for $kind" ;;
esac
as_text() { if [ "$kind" = pg ]; then echo "cast($1 AS varchar(10))"; else echo "cast($1 AS char)"; fi; }
# Where the connection does not name the database, the schema does.
on() { if [ ${#schema[@]} -gt 0 ]; then echo "--schema"; echo "$1"; fi; }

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

# The changed model against the database: differences, and an alter script.
run_compare "$work/after.qvm" --connection "$(conn "$db")" $(on "$db") --alter "$work/alter.sql"
[ "$status" -eq 3 ] || { cat "$work/out.txt" "$work/err.txt"; fail "differences expected (exit $status)"; }
echo "--- differences ---"; cat "$work/out.txt"
case "$kind" in pg) owner=public ;; *) owner="$db" ;; esac
for expected in "Table	audit	public	>" "Table	obsolete	public	<" "Column	phone	public.customer	>" \
                "Column	legacy_code	public.customer	<" "Column	name	public.customer	<>" \
                "Index	ix_customer_email	public.customer	>" "Unique Constraint	uq_region_name	public.region	>" \
                "Foreign Key	fk_note_customer	public.note	>" \
                "View	v_customer	public	<>"; do
  pattern="${expected//public/$owner}"
  grep -qF "$pattern" "$work/out.txt" || fail "not listed: $pattern"
done
if [ "$kind" = pg ]; then
  grep -qF "Sequence	seq_audit	public	>" "$work/out.txt" || fail "the new sequence is not listed"
  grep -qF "Check Constraint	ck_customer_status	public.customer	>" "$work/out.txt" \
    || fail "the new check constraint is not listed"
fi
live_run_sql "$kind" "$db" "$work/alter.sql" || { cat "$work/alter.sql"; fail "the alter script failed"; }

run_compare "$work/after.qvm" --connection "$(conn "$db")" $(on "$db")
[ "$status" -eq 0 ] || { cat "$work/out.txt" "$work/err.txt"; echo "--- script ---"; cat "$work/alter.sql"; fail "differences left after the alter script"; }

# The rows are still there with their values where both sides have the column.
[ "$(rows "SELECT concat_ws(':', customer_id, name, coalesce(email, '-'), status, region_id) FROM customer ORDER BY customer_id")" \
  = "$(printf '1:Ann:ann@example.org:gold:1\n2:Bob:bob@example.org:new:2')" ] \
  || { rows "SELECT * FROM customer"; fail "customer rows changed"; }
[ "$(rows "SELECT concat_ws(':', note_id, coalesce($(as_text obsolete_id), '-'), body) FROM note ORDER BY note_id")" \
  = "$(printf '1:7:first\n2:-:second')" ] || fail "note rows changed"
[ "$(rows "SELECT concat_ws(':', region_id, name) FROM region ORDER BY region_id")" = "$(printf '1:North\n2:South')" ] \
  || fail "region rows changed"
echo "OK: alter script applied, no difference left, rows kept"
