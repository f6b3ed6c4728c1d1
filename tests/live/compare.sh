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
      rows() { _pg -d "$db" -At -c "$1"; } ;;
esac

"$cli" reverse --connection "$(conn "$other")" --target "$target" -o "$work/after.qvm" 2> "$work/progress.txt" \
  || { cat "$work/progress.txt"; fail "reading the changed database"; }
"$cli" reverse --connection "$(conn "$db")" --target "$target" -o "$work/before.qvm" 2> "$work/progress.txt" \
  || { cat "$work/progress.txt"; fail "reading the database"; }

# compare MODEL ARGS... -> output in $work/out.txt, status in $status
run_compare() {
  status=0
  "$cli" compare "$@" > "$work/out.txt" 2> "$work/err.txt" || status=$?
}

# No false differences: a model against its own database and against itself.
run_compare "$work/before.qvm" --connection "$(conn "$db")"
[ "$status" -eq 0 ] || { cat "$work/out.txt" "$work/err.txt"; fail "the database's own model differs (exit $status)"; }
run_compare "$work/after.qvm" --file "$work/after.qvm"
[ "$status" -eq 0 ] || { cat "$work/out.txt"; fail "a model differs from itself"; }

# The changed model against the database: differences, and an alter script.
run_compare "$work/after.qvm" --connection "$(conn "$db")" --alter "$work/alter.sql"
[ "$status" -eq 3 ] || { cat "$work/out.txt" "$work/err.txt"; fail "differences expected (exit $status)"; }
echo "--- differences ---"; cat "$work/out.txt"
for expected in "Table	audit	public	>" "Table	obsolete	public	<" "Column	phone	public.customer	>" \
                "Column	legacy_code	public.customer	<" "Column	name	public.customer	<>" \
                "Index	ix_customer_email	public.customer	>" "Unique Constraint	uq_region_name	public.region	>" \
                "Check Constraint	ck_customer_status	public.customer	>" "Foreign Key	fk_note_customer	public.note	>" \
                "Sequence	seq_audit	public	>" "View	v_customer	public	<>"; do
  grep -qF "$expected" "$work/out.txt" || fail "not listed: $expected"
done
live_run_sql "$kind" "$db" "$work/alter.sql" || { cat "$work/alter.sql"; fail "the alter script failed"; }

run_compare "$work/after.qvm" --connection "$(conn "$db")"
[ "$status" -eq 0 ] || { cat "$work/out.txt" "$work/err.txt"; echo "--- script ---"; cat "$work/alter.sql"; fail "differences left after the alter script"; }

# The rows are still there with their values where both sides have the column.
[ "$(rows "SELECT customer_id || ':' || name || ':' || coalesce(email, '-') || ':' || status || ':' || region_id FROM customer ORDER BY 1")" \
  = "$(printf '1:Ann:ann@example.org:gold:1\n2:Bob:bob@example.org:new:2')" ] \
  || { rows "SELECT * FROM customer"; fail "customer rows changed"; }
[ "$(rows "SELECT note_id || ':' || coalesce(obsolete_id::text, '-') || ':' || body FROM note ORDER BY 1")" \
  = "$(printf '1:7:first\n2:-:second')" ] || fail "note rows changed"
[ "$(rows "SELECT region_id || ':' || name FROM region ORDER BY 1")" = "$(printf '1:North\n2:South')" ] \
  || fail "region rows changed"
echo "OK: alter script applied, no difference left, rows kept"
