#!/usr/bin/env bash
# reverse_vs_schema_dumps.sh QUORVANE-CLI [lite TABLES] [fb TABLES]
#
# Reverse engineering of a generated SQLite file and of a generated Firebird
# database against the products' own schema dumps of the same database,
# side by side in one run: "sqlite3 FILE .schema" and "isql-fb -x" (Firebird
# on the server of scripts/services.sh). Each table has 20 columns, a primary
# key, a foreign key to the table before it, an index, a unique key and a
# check. Defaults: 2000 SQLite tables, 1000 Firebird tables. Prints the median
# of RUNS runs (default 3) of each and their ratio.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../tests/live/lib.sh"
[ $# -ge 1 ] || { echo "usage: $0 QUORVANE-CLI [lite TABLES] [fb TABLES]" >&2; exit 2; }
cli="$1"; shift
[ $# -gt 0 ] || set -- lite 2000 fb 1000
runs="${RUNS:-3}"

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
now() { date +%s.%N; }
span() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", b - a}'; }

# The DDL of N tables; TERM ends each statement.
tables_sql() {
  awk -v n="$1" 'BEGIN {
    for (i = 1; i <= n; i++) {
      cols = ""
      for (k = 1; k <= 17; k++) {
        t = k % 4 == 0 ? "INTEGER" : k % 4 == 1 ? "VARCHAR(40)" : k % 4 == 2 ? "NUMERIC(10,2) DEFAULT 0" : "TIMESTAMP"
        cols = cols sprintf(", c%d %s", k, t)
      }
      fk = i > 1 ? sprintf(", CONSTRAINT fk_t%d FOREIGN KEY (parent_id) REFERENCES t%d (id) ON DELETE CASCADE", i, i - 1) : ""
      printf "CREATE TABLE t%d (id INTEGER NOT NULL PRIMARY KEY, parent_id INTEGER, code VARCHAR(20) NOT NULL UNIQUE%s, CHECK (c4 >= 0)%s);\n", i, cols, fk
      printf "CREATE INDEX ix_t%d ON t%d (c1, c2);\n", i, i
    }
  }'
}

report() {  # name tables dump-label dump-times... -- reverse-times...
  local label="$1" n="$2" tool="$3" dump rev; shift 3
  dump=$(printf '%s\n' "${dump_times[@]}" | median)
  rev=$(printf '%s\n' "${reverse_times[@]}" | median)
  echo "$label tables=$n  $tool: ${dump}s  quorvane-cli reverse: ${rev}s" \
       " ratio: $(awk -v a="$dump" -v b="$rev" 'BEGIN {printf "%.2f", b / a}')" \
       " ($(tail -n 1 "$out/log.txt" | cut -c1-120))"
}

while [ $# -ge 2 ]; do
  kind="$1"; n="$2"; shift 2
  out=$(mktemp -d)
  dump_times=(); reverse_times=()
  case "$kind" in
    lite)
      db="$out/bench.db"
      { echo "BEGIN;"; tables_sql "$n"; echo "COMMIT;"; } | sqlite3 -bail "$db"
      for _ in $(seq 1 "$runs"); do
        t0=$(now); sqlite3 "$db" .schema > "$out/dump.sql"; t1=$(now)
        "$cli" reverse --connection "Provider=SQLite;Data Source=$db" --target SQLITE3 \
          -o "$out/model.qvm" 2> "$out/log.txt"
        t2=$(now)
        dump_times+=("$(span "$t0" "$t1")"); reverse_times+=("$(span "$t1" "$t2")")
      done
      report SQLite "$n" "sqlite3 .schema" ;;
    fb)
      live_connect fb
      db=$(live_new_db fb)
      trap 'live_drop_db fb "$db" >/dev/null 2>&1 || true' EXIT
      { tables_sql "$n" | sed 's/ TIMESTAMP/ TIMESTAMP/'; echo "COMMIT;"; } > "$out/tables.sql"
      _fb "$db" -i "$out/tables.sql"
      conn="Provider=Firebird;Data Source=$QV_FB_HOST;Port=$QV_FB_PORT;Initial Catalog=$db;User ID=$QV_FB_USER"
      for _ in $(seq 1 "$runs"); do
        t0=$(now); _fb "$db" -x > "$out/dump.sql"; t1=$(now)
        QUORVANE_PASSWORD="$QV_FB_PASSWORD" "$cli" reverse --connection "$conn" \
          --target FIREBIRD2 -o "$out/model.qvm" 2> "$out/log.txt"
        t2=$(now)
        dump_times+=("$(span "$t0" "$t1")"); reverse_times+=("$(span "$t1" "$t2")")
      done
      report Firebird "$n" "isql-fb -x"
      live_drop_db fb "$db" >/dev/null 2>&1 || true
      trap - EXIT ;;
    *) echo "unknown kind $kind" >&2; exit 2 ;;
  esac
  rm -rf "$out"
done
