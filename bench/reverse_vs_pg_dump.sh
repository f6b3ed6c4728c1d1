#!/usr/bin/env bash
# reverse_vs_pg_dump.sh QUORVANE-CLI [TABLES ...]
#
# Reverse engineering of a generated PostgreSQL database against
# "pg_dump --schema-only" of the same database, side by side in one run, on
# the servers of scripts/services.sh. Each database has TABLES tables (default
# 1000) of 20 columns with a primary key, a foreign key to the table before
# it, an index, a unique key and a check. Prints the median of RUNS runs
# (default 3) of each and their ratio.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../tests/live/lib.sh"
. "$here/pg_generate.sh"
[ $# -ge 1 ] || { echo "usage: $0 QUORVANE-CLI [TABLES ...]" >&2; exit 2; }
cli="$1"; shift
sizes=("${@:-1000}")
runs="${RUNS:-3}"
live_connect pg
pg_dump=$(dirname "$LIVE_PSQL")/pg_dump

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
now() { date +%s.%N; }

for n in "${sizes[@]}"; do
  db=$(live_new_db pg)
  trap 'live_drop_db pg "$db" >/dev/null 2>&1 || true' EXIT
  pg_generate_tables "$db" "$n"
  _pg -d "$db" -q -c "ANALYZE"
  conn="Provider=PostgreSQL;Data Source=$QV_PG_HOST;Port=$QV_PG_PORT;Initial Catalog=$db;User ID=$QV_PG_USER"
  out=$(mktemp -d)
  dump_times=(); reverse_times=()
  for _ in $(seq 1 "$runs"); do
    t0=$(now)
    PGPASSWORD="$QV_PG_PASSWORD" "$pg_dump" --schema-only -h "$QV_PG_HOST" -p "$QV_PG_PORT" \
      -U "$QV_PG_USER" "$db" > "$out/dump.sql"
    t1=$(now)
    QUORVANE_PASSWORD="$QV_PG_PASSWORD" "$cli" reverse --connection "$conn" \
      --target POSTGRESQL9 -o "$out/model.qvm" 2> "$out/log.txt"
    t2=$(now)
    dump_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", b - a}')")
    reverse_times+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN {printf "%.3f", b - a}')")
  done
  dump=$(printf '%s\n' "${dump_times[@]}" | median)
  rev=$(printf '%s\n' "${reverse_times[@]}" | median)
  echo "tables=$n  pg_dump --schema-only: ${dump}s  quorvane-cli reverse: ${rev}s" \
       " ratio: $(awk -v a="$dump" -v b="$rev" 'BEGIN {printf "%.2f", b / a}')" \
       " ($(tail -n 1 "$out/log.txt"))"
  rm -rf "$out"
  live_drop_db pg "$db" >/dev/null 2>&1 || true
  trap - EXIT
done
