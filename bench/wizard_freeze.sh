#!/usr/bin/env bash
# wizard_freeze.sh BENCH_WIZARD [TABLES]
#
# The program's reverse-engineering wizard over a generated PostgreSQL
# database of TABLES tables (default 1000, as in reverse_vs_pg_dump.sh) on the
# servers of scripts/services.sh: the time of each page and the longest time
# the window could not answer, then a run cancelled while reading.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../tests/live/lib.sh"
. "$here/pg_generate.sh"
[ $# -ge 1 ] || { echo "usage: $0 BENCH_WIZARD [TABLES]" >&2; exit 2; }
bench="$1"; n="${2:-1000}"
live_connect pg
db=$(live_new_db pg)
trap 'live_drop_db pg "$db" >/dev/null 2>&1 || true' EXIT
pg_generate_tables "$db" "$n"
_pg -d "$db" -q -c "ANALYZE"
conn="Provider=PostgreSQL;Data Source=$QV_PG_HOST;Port=$QV_PG_PORT;Initial Catalog=$db;User ID=$QV_PG_USER"
QUORVANE_PASSWORD="$QV_PG_PASSWORD" "$bench" "$conn" 15 POSTGRESQL9 public
