#!/usr/bin/env bash
# reverse_errors.sh QUORVANE-CLI
#
# "quorvane-cli reverse" on PostgreSQL with awkward input: names holding
# quotes and a schema filter holding a quote, a composite foreign key whose
# columns are listed in another order than the table's, a table without
# columns, then a wrong password, an unreachable server, an unknown schema
# and a database dropped while it is read. Every failure gives one clear
# message and leaves an --into model byte for byte as it was.
set -euo pipefail
here="$(dirname "$0")"
. "$here/lib.sh"
[ $# -eq 1 ] || { echo "usage: $0 QUORVANE-CLI" >&2; exit 2; }
cli="$1"
live_connect pg

work=$(mktemp -d)
db=""
cleanup() {
  [ -z "$db" ] || live_drop_db pg "$db" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
db=$(live_new_db pg)
fail() { echo "FAIL: $*"; exit 1; }

cat > "$work/schema.sql" <<'SQL'
CREATE SCHEMA "it's";
CREATE TABLE "it's"."we""ird" ("a""b" integer PRIMARY KEY, "c'd" varchar(10) NOT NULL DEFAULT 'x''y');
COMMENT ON TABLE "it's"."we""ird" IS 'quoted ''names''';
CREATE TABLE "it's".parent (k1 integer, k2 integer, name text, PRIMARY KEY (k1, k2));
-- the columns of the key in the other order than in the table
CREATE TABLE "it's".child (id integer PRIMARY KEY, b integer, a integer,
  CONSTRAINT child_parent FOREIGN KEY (a, b) REFERENCES "it's".parent (k2, k1) ON DELETE CASCADE);
CREATE TABLE "it's".other (id integer PRIMARY KEY, b integer, a integer,
  CONSTRAINT child_parent FOREIGN KEY (b, a) REFERENCES "it's".parent (k1, k2));
CREATE TABLE "it's".nothing ();
CREATE TABLE "it's".wide (c1 int, c2 int, c3 int, c4 int, c5 int, c6 int, c7 int, c8 int,
  c9 int, c10 int, c11 int NOT NULL, CONSTRAINT c11_set CHECK (c11 IS NOT NULL),
  CONSTRAINT c1_pos CHECK (c1 > 0));
CREATE INDEX wide_all ON "it's".wide (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11);
CREATE FUNCTION "it's".f(x integer) RETURNS integer LANGUAGE sql AS 'SELECT x';
CREATE FUNCTION "it's".f(x text) RETURNS text LANGUAGE sql AS 'SELECT x';
SQL
live_run_sql pg "$db" "$work/schema.sql"

conn="Provider=PostgreSQL;Data Source=$QV_PG_HOST;Port=$QV_PG_PORT;Initial Catalog=$db;User ID=$QV_PG_USER"
export QUORVANE_PASSWORD="$QV_PG_PASSWORD"
"$cli" reverse --connection "$conn" --target POSTGRESQL9 --schema "it's" -o "$work/m.qvm" \
  2> "$work/log.txt" || { cat "$work/log.txt"; fail "reverse of quoted names"; }
last=$(tail -n 1 "$work/log.txt")
echo "$last"
case "$last" in
  *"Read 5 tables, 2 relationships"*"routines"*"skipped 1: [table] it's.nothing has no columns"*) ;;
  *) fail "unexpected summary" ;;
esac
# Each foreign key pairs the columns by their place in its own constraint.
"$cli" generate "$work/m.qvm" -o "$work/m.sql"
grep -n "CREATE TABLE" "$work/m.sql"
grep -q 'CREATE TABLE .*we"*ird' "$work/m.sql" || fail "the quoted table name is not in the model"
# (the model keeps the parent key's column order; the pairs must stay)
fk_of() { grep -E "ALTER TABLE [^ ]*\\.$1 ADD CONSTRAINT" "$work/m.sql"; }
fk_of child | grep -qE 'FOREIGN KEY \((a, b)\) REFERENCES [^ ]+ \(k2, k1\)|FOREIGN KEY \(b, a\) REFERENCES [^ ]+ \(k1, k2\)' \
  || { fk_of child; fail "the foreign key of child pairs the wrong columns"; }
fk_of other | grep -qE 'FOREIGN KEY \(b, a\) REFERENCES [^ ]+ \(k1, k2\)' \
  || { fk_of other; fail "the foreign key of other pairs the wrong columns"; }
fk_of child | grep -q 'ON DELETE CASCADE' || fail "the delete rule of child was lost"
grep -q "x''y" "$work/m.sql" || fail "the default lost its quote"
# An index is read with its first ten columns; a check that only says
# IS NOT NULL is left to the column's own flag.
grep -q 'wide_all ON [^ ]*wide (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10)' "$work/m.sql" \
  || { grep -n "wide_all" "$work/m.sql"; fail "the index on eleven columns"; }
grep -q 'c1_pos' "$work/m.sql" || fail "the check c1_pos was lost"
if grep -q 'c11_set' "$work/m.sql"; then fail "the IS NOT NULL check was read"; fi
# Both overloads of f are kept.
[ "$(grep -c 'CREATE OR REPLACE FUNCTION' "$work/m.sql")" -ge 2 ] || fail "an overload of f was lost"

# Read again into the model itself: everything is there already.
"$cli" reverse --connection "$conn" --schema "it's" --into "$work/m.qvm" -o "$work/again.qvm" \
  2> "$work/log.txt" || { cat "$work/log.txt"; fail "reverse --into"; }
again=$(tail -n 1 "$work/log.txt")
echo "$again"
case "$again" in
  *"Read 0 tables, 0 relationships"*"[table] it's.parent already exists, ignored"*) ;;
  *) fail "a second read into the same model" ;;
esac
[ "$("$cli" check "$work/again.qvm")" = "$("$cli" check "$work/m.qvm")" ] || fail "--into changed the counts"
grep -q "Reader: PostgreSQL 9" "$work/log.txt" || fail "the model's target did not choose the reader"

cp "$work/m.qvm" "$work/into.qvm"
sum=$(md5sum < "$work/into.qvm")
expect_error() {  # what pattern connection...
  local what="$1" pattern="$2"; shift 2
  if "$@" > "$work/out.txt" 2> "$work/err.txt"; then fail "$what was accepted"; fi
  grep -qiE "$pattern" "$work/err.txt" || { cat "$work/err.txt"; fail "$what: no clear message"; }
  if grep -qF "$QV_PG_PASSWORD" "$work/err.txt" "$work/out.txt"; then fail "$what printed the password"; fi
  [ "$(md5sum < "$work/into.qvm")" = "$sum" ] || fail "$what changed the --into model"
  echo "ok: $what: $(grep -iE "$pattern" "$work/err.txt" | head -n 1)"
}
QUORVANE_PASSWORD="wrong-$QV_PG_PASSWORD" expect_error "a wrong password" "password authentication failed" \
  "$cli" reverse --connection "$conn" --into "$work/into.qvm" -o "$work/into.qvm"
closed=1
while (exec 3<>"/dev/tcp/127.0.0.1/$closed") 2>/dev/null; do closed=$((closed + 1)); done
expect_error "an unreachable server" "Cannot open the database" \
  "$cli" reverse --connection "Provider=PostgreSQL;Data Source=127.0.0.1;Port=$closed;Initial Catalog=$db;User ID=$QV_PG_USER" \
  --into "$work/into.qvm" -o "$work/into.qvm"
expect_error "an unknown schema" "has no schema \"nosuch\"" \
  "$cli" reverse --connection "$conn" --schema nosuch --into "$work/into.qvm" -o "$work/into.qvm"
expect_error "a quote inside a password item" "password authentication failed" \
  "$cli" reverse --connection "$conn;Password=\"x;Initial Catalog=postgres\"" \
  --into "$work/into.qvm" -o "$work/into.qvm"

# The database goes away while it is read: one session of its own polls every
# few milliseconds and ends each connection to it, so the outcome does not
# hang on how fast a new client process starts on a loaded machine. It stops
# a second after its first hit, or after 30 s.
PGAPPNAME=qv_killer _pg -d postgres -c "DO \$\$
DECLARE stop timestamptz := clock_timestamp() + interval '30 s'; n int;
BEGIN
  LOOP
    PERFORM pg_stat_clear_snapshot();
    SELECT count(pg_terminate_backend(pid)) INTO n FROM pg_stat_activity
      WHERE datname = '$db' AND pid <> pg_backend_pid();
    IF n > 0 THEN stop := least(stop, clock_timestamp() + interval '1 s'); END IF;
    EXIT WHEN clock_timestamp() > stop;
    PERFORM pg_sleep(0.002);
  END LOOP;
END \$\$" >/dev/null 2>&1 &
killer=$!
# The reader starts only once the killer runs.
for _ in $(seq 1 500); do
  [ "$(_pg -d postgres -tAc "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'qv_killer'")" = 1 ] && break
  sleep 0.01
done
expect_error "a database that goes away" "terminat|connection to the database was lost|server closed" \
  "$cli" reverse --connection "$conn" --into "$work/into.qvm" -o "$work/into.qvm"
kill "$killer" 2>/dev/null || true
wait "$killer" 2>/dev/null || true
echo "OK"
