#!/usr/bin/env bash
# compare_vs_apgdiff.sh QUORVANE-CLI [TABLES ...]
#
# Comparing a model with its PostgreSQL database, side by side in one run with
# apgdiff on two ready "pg_dump --schema-only" files of the same schema, on
# the servers of scripts/services.sh. The database has TABLES tables (default
# 5000) of 20 columns with a primary key, a foreign key to the table before it,
# an index, a unique key and a check; the model is read from it first. Our
# figure includes connecting and reading the whole catalogue. Prints the
# median of RUNS runs (default 3) of each and their ratio, in wall-clock time
# and in processor time (user + system; ours without the server's share,
# apgdiff's over all its threads) - on a busy machine the second says more.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../tests/live/lib.sh"
[ $# -ge 1 ] || { echo "usage: $0 QUORVANE-CLI [TABLES ...]" >&2; exit 2; }
cli="$1"; shift
sizes=("${@:-5000}")
runs="${RUNS:-3}"
command -v apgdiff > /dev/null || { echo "apgdiff is not installed (scripts/setup-deps.sh)" >&2; exit 2; }
live_connect pg
pg_dump=$(dirname "$LIVE_PSQL")/pg_dump

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

for n in "${sizes[@]}"; do
  db=$(live_new_db pg)
  out=$(mktemp -d)
  trap 'live_drop_db pg "$db" >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
  export QUORVANE_CONFIG_DIR="$out/cfg" QUORVANE_USER_DATA_DIR="$out/data"
  # In chunks: one transaction may not hold the locks of thousands of tables.
  for ((from = 1; from <= n; from += 500)); do
    to=$((from + 499 < n ? from + 499 : n))
    _pg -d "$db" -q <<SQL
DO \$\$
DECLARE i int; cols text;
BEGIN
  FOR i IN $from..$to LOOP
    SELECT string_agg(format('c%s %s', k, CASE k % 4 WHEN 0 THEN 'integer' WHEN 1 THEN
             'varchar(40)' WHEN 2 THEN 'numeric(10,2) DEFAULT 0' ELSE 'timestamp' END), ', ')
      INTO cols FROM generate_series(1, 17) k;
    EXECUTE format('CREATE TABLE t%s (id integer PRIMARY KEY, parent_id integer, code varchar(20) '
                   'NOT NULL UNIQUE, %s, CHECK (c4 >= 0))', i, cols);
    IF i > 1 THEN
      EXECUTE format('ALTER TABLE t%s ADD CONSTRAINT fk_t%s FOREIGN KEY (parent_id) REFERENCES '
                     't%s (id) ON DELETE CASCADE', i, i, i - 1);
    END IF;
    EXECUTE format('CREATE INDEX ix_t%s ON t%s (c1, c2)', i, i);
  END LOOP;
END
\$\$;
SQL
  done
  _pg -d "$db" -q -c "ANALYZE"
  conn="Provider=PostgreSQL;Data Source=$QV_PG_HOST;Port=$QV_PG_PORT;Initial Catalog=$db;User ID=$QV_PG_USER"
  export QUORVANE_PASSWORD="$QV_PG_PASSWORD"
  "$cli" reverse --connection "$conn" --target POSTGRESQL9 -o "$out/model.qvm" 2> "$out/log.txt"
  # apgdiff gets its two files ready-made: the dumps are not timed. Lines of
  # psql meta-commands (\restrict ...) are no SQL and stop apgdiff.
  for f in a b; do
    PGPASSWORD="$QV_PG_PASSWORD" "$pg_dump" --schema-only -h "$QV_PG_HOST" -p "$QV_PG_PORT" \
      -U "$QV_PG_USER" "$db" | sed -e '/^\\/d' > "$out/$f.sql"
  done
  ours=(); theirs=(); oursCpu=(); theirsCpu=(); found=""
  TIMEFORMAT='%R %U %S'
  cpu() { awk '{printf "%.3f", $2 + $3}' "$1"; }
  for _ in $(seq 1 "$runs"); do
    status=0
    { time "$cli" compare "$out/model.qvm" --connection "$conn" > "$out/compare.txt" \
        2> "$out/log.txt"; } 2> "$out/ours.time" || status=$?
    [ "$status" -le 3 ] || { cat "$out/log.txt"; exit 1; }
    found=$(tail -n 1 "$out/compare.txt")
    { time apgdiff "$out/a.sql" "$out/b.sql" > "$out/apgdiff.sql"; } 2> "$out/theirs.time"
    ours+=("$(awk '{print $1}' "$out/ours.time")")
    theirs+=("$(awk '{print $1}' "$out/theirs.time")")
    oursCpu+=("$(cpu "$out/ours.time")")
    theirsCpu+=("$(cpu "$out/theirs.time")")
  done
  mine=$(printf '%s\n' "${ours[@]}" | median)
  other=$(printf '%s\n' "${theirs[@]}" | median)
  mineCpu=$(printf '%s\n' "${oursCpu[@]}" | median)
  otherCpu=$(printf '%s\n' "${theirsCpu[@]}" | median)
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b / a}'; }
  echo "tables=$n  quorvane-cli compare (catalogue read included): ${mine}s, ${mineCpu}s CPU" \
       "($found)  apgdiff on two dumps: ${other}s, ${otherCpu}s CPU" \
       " ratio: $(ratio "$other" "$mine") wall, $(ratio "$otherCpu" "$mineCpu") CPU"
  live_drop_db pg "$db" >/dev/null 2>&1 || true
  rm -rf "$out"
  trap - EXIT
done
