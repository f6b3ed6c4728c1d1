#!/usr/bin/env bash
# reverse_vs_schema_dumps.sh QUORVANE-CLI [lite TABLES] [fb TABLES]
#
# Reverse engineering of a generated SQLite file and of a generated Firebird
# database against the products' own schema dumps of the same database,
# side by side in one run: "sqlite3 FILE .schema" and "isql-fb -x" (Firebird
# on the server of scripts/services.sh). Each table has 20 columns, a primary
# key, a foreign key to the table before it, an index, a unique key and a
# check. Defaults: 2000 SQLite tables, 1000 Firebird tables. Prints the median
# of RUNS runs (default 3) of each and their ratio, three times for the reverse
# run: the whole command, up to the model in memory (the moment it reports
# "Writing the model...", so without writing the model file), and the
# catalogue read alone (up to the moment it reports "Extracting database
# objects...": connected, every catalogue rowset read, nothing imported yet).
# On a shared machine the wall times follow the load: the processor times
# (user + system, medians as well) are printed beside them, read from /proc at
# those moments (in clock ticks, so to the nearest 1/CLK_TCK s). The fair
# figure for "reading the database" is the one into memory: the dump tool
# writes no model; the catalogue figure is the reader's own share of it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../tests/live/lib.sh"
[ $# -ge 1 ] || { echo "usage: $0 QUORVANE-CLI [lite TABLES] [fb TABLES]" >&2; exit 2; }
cli="$1"; shift
[ $# -gt 0 ] || set -- lite 2000 fb 1000
runs="${RUNS:-3}"

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
now() { date +%s.%N; }
# Sets cpu_ms to the processor milliseconds (user + system) of the finished
# children of this shell; builtins only, so that taking it costs none.
cpu() {
  local self user sys t m sec
  times > "$out/times"
  { read -r self; read -r user sys; } < "$out/times"
  cpu_ms=0
  for t in "$user" "$sys"; do
    m=${t%%m*}; sec=${t#*m}; sec=${sec%s}
    cpu_ms=$((cpu_ms + 10#$m * 60000 + 10#${sec%.*} * 1000 + 10#${sec#*.}))
  done
}
cpu_span() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", (b - a) / 1000}'; }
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

report() {  # name tables dump-label
  local label="$1" n="$2" tool="$3" dump rev mem cat; shift 3
  dump=$(printf '%s\n' "${dump_times[@]}" | median)
  rev=$(printf '%s\n' "${reverse_times[@]}" | median)
  mem=$(printf '%s\n' "${memory_times[@]}" | median)
  cat=$(printf '%s\n' "${catalogue_times[@]}" | median)
  local dcpu rcpu mcpu ccpu
  dcpu=$(printf '%s\n' "${dump_cpu[@]}" | median)
  rcpu=$(printf '%s\n' "${reverse_cpu[@]}" | median)
  mcpu=$(printf '%s\n' "${memory_cpu[@]}" | median)
  ccpu=$(printf '%s\n' "${catalogue_cpu[@]}" | median)
  ratio() { [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b / a}' || echo "-"; }
  echo "$label tables=$n  $tool: ${dump}s  quorvane-cli reverse: ${rev}s" \
       " ratio: $(ratio "$dump" "$rev");  into memory (without writing): ${mem}s" \
       " ratio: $(ratio "$dump" "$mem");  catalogue read: ${cat}s ratio: $(ratio "$dump" "$cat");" \
       " processor: $tool ${dcpu}s, reverse ${rcpu}s ratio: $(ratio "$dcpu" "$rcpu")," \
       " into memory ${mcpu}s ratio: $(ratio "$dcpu" "$mcpu")," \
       " catalogue read ${ccpu}s ratio: $(ratio "$dcpu" "$ccpu")" \
       " ($(tail -n 1 "$out/log.txt" | cut -c1-120))"
}

# Sets proc_ms to the processor milliseconds (user + system) process $1 has
# used so far; builtins only, so that the process runs on as little as may be
# before it is read.
proc_ms() {
  local stat
  proc_ms=
  read -r stat < "/proc/$1/stat" 2>/dev/null || return 0
  # Fields 14 and 15 of the stat line, after the command name in brackets.
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  proc_ms=$(((${12} + ${13}) * 1000 / tick))
}

# Runs the command, its log to $out/log.txt; sets t_write to the moment it
# began writing the model file and c_write to the processor milliseconds it
# had used by then, t_catalogue and c_catalogue the same for the moment the
# catalogue was read and the import began.
tick=$(getconf CLK_TCK)
reverse() {
  rm -f "$out/fifo"
  mkfifo "$out/fifo"
  "$@" 2> "$out/fifo" > /dev/null &
  local pid=$! line
  t_write='' c_write='' t_catalogue='' c_catalogue=''
  while IFS= read -r line; do
    case "$line" in
      "Extracting database objects...")
        proc_ms "$pid"; c_catalogue=$proc_ms; t_catalogue=$(now) ;;
      "Writing the model...")
        proc_ms "$pid"; c_write=$proc_ms; t_write=$(now) ;;
    esac
    printf '%s\n' "$line"
  done < "$out/fifo" > "$out/log.txt"
  if ! wait "$pid"; then
    cat "$out/log.txt" >&2
    exit 1
  fi
}

while [ $# -ge 2 ]; do
  kind="$1"; n="$2"; shift 2
  out=$(mktemp -d)
  dump_times=(); reverse_times=(); memory_times=(); dump_cpu=(); reverse_cpu=(); memory_cpu=()
  catalogue_times=(); catalogue_cpu=()
  case "$kind" in
    lite)
      db="$out/bench.db"
      { echo "BEGIN;"; tables_sql "$n"; echo "COMMIT;"; } | sqlite3 -bail "$db"
      for _ in $(seq 1 "$runs"); do
        t0=$(now); cpu; c0=$cpu_ms; sqlite3 "$db" .schema > "$out/dump.sql"; cpu; c1=$cpu_ms
        t1=$(now)
        reverse "$cli" reverse --connection "Provider=SQLite;Data Source=$db" --target SQLITE3 \
          -o "$out/model.qvm"
        t2=$(now); cpu; c2=$cpu_ms
        dump_times+=("$(span "$t0" "$t1")"); reverse_times+=("$(span "$t1" "$t2")")
        dump_cpu+=("$(cpu_span "$c0" "$c1")"); reverse_cpu+=("$(cpu_span "$c1" "$c2")")
        [ -z "$t_write" ] || memory_times+=("$(span "$t1" "$t_write")")
        [ -z "$c_write" ] || memory_cpu+=("$(cpu_span 0 "$c_write")")
        [ -z "$t_catalogue" ] || catalogue_times+=("$(span "$t1" "$t_catalogue")")
        [ -z "$c_catalogue" ] || catalogue_cpu+=("$(cpu_span 0 "$c_catalogue")")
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
        t0=$(now); cpu; c0=$cpu_ms; _fb "$db" -x > "$out/dump.sql"; cpu; c1=$cpu_ms
        t1=$(now)
        reverse env QUORVANE_PASSWORD="$QV_FB_PASSWORD" "$cli" reverse --connection "$conn" \
          --target FIREBIRD2 -o "$out/model.qvm"
        t2=$(now); cpu; c2=$cpu_ms
        dump_times+=("$(span "$t0" "$t1")"); reverse_times+=("$(span "$t1" "$t2")")
        dump_cpu+=("$(cpu_span "$c0" "$c1")"); reverse_cpu+=("$(cpu_span "$c1" "$c2")")
        [ -z "$t_write" ] || memory_times+=("$(span "$t1" "$t_write")")
        [ -z "$c_write" ] || memory_cpu+=("$(cpu_span 0 "$c_write")")
        [ -z "$t_catalogue" ] || catalogue_times+=("$(span "$t1" "$t_catalogue")")
        [ -z "$c_catalogue" ] || catalogue_cpu+=("$(cpu_span 0 "$c_catalogue")")
      done
      report Firebird "$n" "isql-fb -x"
      live_drop_db fb "$db" >/dev/null 2>&1 || true
      trap - EXIT ;;
    *) echo "unknown kind $kind" >&2; exit 2 ;;
  esac
  rm -rf "$out"
done
