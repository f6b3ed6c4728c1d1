# shellcheck shell=bash
# Shared by the live-database scripts (sourced, not run): reaching the servers
# that scripts/services.sh started, fresh databases, running SQL scripts with
# zero-error checking and reading the catalogue for leftover objects.
#
# Kinds: pg (PostgreSQL), my (MariaDB/MySQL), fb (Firebird), lite (SQLite).
# A database handle is a database name (pg, my), a path on the server (fb) or
# a file (lite).

LIVE_REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
LIVE_SKIP=77

# A test whose server is missing is skipped, except in CI where it must fail.
live_unavailable() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: $* (CI=true: every server must run)" >&2
    exit 1
  fi
  echo "SKIP: $* -- start the servers with scripts/services.sh start" >&2
  exit "$LIVE_SKIP"
}

# Target short name (POSTGRESQL9, MYSQL5, ...) or kind -> kind.
live_kind() {
  local t="${1^^}"
  case "$t" in
    PG|POSTGRESQL*) echo pg ;;
    MY|MYSQL*|MARIADB*) echo my ;;
    FB|FIREBIRD*) echo fb ;;
    LITE|SQLITE*) echo lite ;;
    *) echo "unknown target $1" >&2; return 2 ;;
  esac
}

# Loads the connection settings of the running servers; skips or fails when the
# one for KIND is not running.
live_connect() {
  local kind="$1" envtext
  case "$kind" in
    lite)
      command -v sqlite3 >/dev/null 2>&1 || live_unavailable "sqlite3 is not installed"
      return 0 ;;
  esac
  envtext=$("$LIVE_REPO/scripts/services.sh" env 2>/dev/null) || envtext=""
  eval "$envtext"
  case "$kind" in
    pg) [ -n "${QV_PG_PORT:-}" ] || live_unavailable "PostgreSQL server not running"
        [ -n "$LIVE_PSQL" ] || live_unavailable "psql is not installed" ;;
    my) [ -n "${QV_MY_PORT:-}" ] || live_unavailable "MariaDB server not running" ;;
    fb) [ -n "${QV_FB_PORT:-}" ] || live_unavailable "Firebird server not running" ;;
  esac
}

# The client binary itself: Debian's psql is a wrapper script that costs a
# tenth of a second per call.
_live_psql() {
  local p
  for p in /usr/lib/postgresql/15/bin/psql $(ls /usr/lib/postgresql/*/bin/psql 2>/dev/null | sort -rV); do
    [ -x "$p" ] && { echo "$p"; return; }
  done
  command -v psql
}
LIVE_PSQL=$(_live_psql || true)

# Clients get the passwords through the environment, never on a command line.
_pg() {
  PGPASSWORD="$QV_PG_PASSWORD" PGOPTIONS="-c client_min_messages=warning" \
    "$LIVE_PSQL" -X -q -w -v ON_ERROR_STOP=1 -h "$QV_PG_HOST" -p "$QV_PG_PORT" -U "$QV_PG_USER" "$@"
}
_my() {
  MYSQL_PWD="$QV_MY_PASSWORD" mariadb --no-defaults -h "$QV_MY_HOST" -P "$QV_MY_PORT" \
    -u "$QV_MY_USER" --default-character-set=utf8mb4 "$@"
}
_fb() {  # path [isql args]
  local db="$1"; shift
  ISC_USER="$QV_FB_USER" ISC_PASSWORD="$QV_FB_PASSWORD" \
    isql-fb -q -bail -ch UTF8 "$@" "$QV_FB_HOST/$QV_FB_PORT:$db"
}

_live_name() { echo "qv_$(date +%s)_$$_${RANDOM}"; }

# Makes a fresh, empty database and prints its handle.
live_new_db() {
  local kind="$1" name out
  name=$(_live_name)
  case "$kind" in
    pg) _pg -d postgres -c "CREATE DATABASE $name" >&2 || return 1; echo "$name" ;;
    my) _my -e "CREATE DATABASE $name" >&2 || return 1; echo "$name" ;;
    fb)
      # LIVE_FB_CHARSET: another default character set than UTF8
      out=$(printf "create database '%s' default character set %s;\n" \
              "$QV_FB_HOST/$QV_FB_PORT:$QV_FB_DIR/$name.fdb" "${LIVE_FB_CHARSET:-UTF8}" \
            | ISC_USER="$QV_FB_USER" ISC_PASSWORD="$QV_FB_PASSWORD" isql-fb -q -bail 2>&1) \
        && [ -z "$out" ] || { echo "$out" >&2; return 1; }
      # Forced writes cost a second per script; these databases are thrown away.
      ISC_USER="$QV_FB_USER" ISC_PASSWORD="$QV_FB_PASSWORD" \
        gfix -write async "$QV_FB_HOST/$QV_FB_PORT:$QV_FB_DIR/$name.fdb" >&2 || return 1
      echo "$QV_FB_DIR/$name.fdb" ;;
    lite)
      local dir="${LIVE_TMP:-${TMPDIR:-/tmp}}"
      echo "$dir/$name.db" ;;
  esac
}

live_drop_db() {
  local kind="$1" db="$2"
  case "$kind" in
    pg) _pg -d postgres -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >&2 ;;
    my) _my -e "DROP DATABASE IF EXISTS $db" >&2 ;;
    fb) printf 'drop database;\n' | _fb "$db" >&2 ;;
    lite) rm -f "$db" "$db-journal" "$db-wal" "$db-shm" ;;
  esac
}

# Prints the lines around the first line number an error message names (or
# around LINE when the caller knows better).
_live_show_section() {
  local file="$1" errfile="$2" line="${3:-}" from to
  # Each client names the script line its own way; isql's "After line N" means
  # the failing statement starts below N.
  [ -n "$line" ] || line=$(sed -nE 's/^psql:[^:]*:([0-9]+): .*/\1/p' "$errfile" | head -n 1)
  [ -n "$line" ] || line=$(sed -nE 's/.*At line ([0-9]+) in file .*/\1/p' "$errfile" | head -n 1)
  [ -n "$line" ] || { line=$(sed -nE 's/.*After line ([0-9]+) in file .*/\1/p' "$errfile" | head -n 1)
                      [ -z "$line" ] || line=$((line + 1)); }
  [ -n "$line" ] || line=$(sed -nE 's/^ERROR [0-9]+ \([0-9A-Z]+\) at line ([0-9]+).*/\1/p' "$errfile" | head -n 1)
  [ -n "$line" ] || line=$(grep -oE 'line [0-9]+' "$errfile" | head -n 1 | grep -oE '[0-9]+' || true)
  if [ -z "$line" ]; then
    echo "--- script (first 40 lines) ---"
    head -n 40 "$file" | cat -n
    return
  fi
  from=$((line > 15 ? line - 15 : 1)); to=$((line + 5))
  echo "--- script $(basename "$file"), lines $from-$to (error reported at line $line) ---"
  awk -v f="$from" -v t="$to" -v l="$line" \
    'NR >= f && NR <= t { sub(/\r$/, ""); printf "%s%5d  %s\n", (NR == l ? ">>" : "  "), NR, $0 }' "$file"
}

# Runs FILE in database DB; zero errors or a non-zero return with the server's
# message and the part of the script it points at.
live_run_sql() {
  local kind="$1" db="$2" file="$3" rc=0 out err
  out=$(mktemp); err=$(mktemp)
  case "$kind" in
    pg) _pg -d "$db" -f "$file" > "$out" 2> "$err" || rc=$? ;;
    # The batch client stops at the first error by itself (no --force).
    my) _my --batch --database="$db" < "$file" > "$out" 2> "$err" || rc=$? ;;
    # Echoed input tells where isql stopped: its own line numbers drift with
    # CR LF line ends.
    fb) _fb "$db" -e -i "$file" > "$out" 2> "$err" || rc=$? ;;
    lite) sqlite3 -bail -batch "$db" < "$file" > "$out" 2> "$err" || rc=$? ;;
  esac
  # isql reports some failures only on stderr; PostgreSQL notices are filtered
  # above, so anything naming an error counts.
  if [ "$rc" -eq 0 ] && grep -qiE 'error|SQLSTATE|Statement failed|unsuccessful' "$err"; then
    rc=1
  fi
  if [ "$rc" -ne 0 ]; then
    local at="" n
    if [ "$kind" = fb ]; then
      # The failing statement ends on the last line echoed, provided the echo
      # is exactly the start of the script (no query output mixed in).
      n=$(wc -l < "$out")
      if [ "$n" -gt 0 ] && head -n "$n" "$file" | tr -d '\r' | cmp -s - "$out"; then at=$n; fi
    fi
    echo "=== $kind: $(basename "$file") failed (exit $rc) ==="
    echo "--- server said ---"
    cat "$err"
    _live_show_section "$file" "$err" "$at"
  fi
  rm -f "$out" "$err"
  return "$rc"
}

# The catalogue query listing every user object as "kind name", one a line.
_live_catalog_query() {
  case "$1" in
    pg) cat <<'SQL'
SELECT CASE c.relkind WHEN 'r' THEN 'table' WHEN 'p' THEN 'table' WHEN 'v' THEN 'view'
         WHEN 'm' THEN 'materialized view' WHEN 'S' THEN 'sequence' WHEN 'f' THEN 'foreign table'
         WHEN 'c' THEN 'type' END || ' ' || n.nspname || '.' || c.relname
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f', 'c')
   AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname !~ '^pg_(toast|temp)'
UNION ALL
SELECT CASE t.typtype WHEN 'd' THEN 'domain' WHEN 'e' THEN 'enum' ELSE 'range' END
       || ' ' || n.nspname || '.' || t.typname
  FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
 WHERE t.typtype IN ('d', 'e', 'r')
   AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname !~ '^pg_(toast|temp)'
UNION ALL
SELECT 'routine ' || n.nspname || '.' || p.proname
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')
UNION ALL
SELECT 'trigger ' || t.tgname FROM pg_trigger t WHERE NOT t.tgisinternal
UNION ALL
SELECT 'schema ' || n.nspname FROM pg_namespace n
 WHERE n.nspname NOT IN ('public', 'pg_catalog', 'information_schema') AND n.nspname !~ '^pg_'
ORDER BY 1;
SQL
      ;;
    my) cat <<'SQL'
SELECT CONCAT(LOWER(table_type), ' ', table_name) FROM information_schema.tables
 WHERE table_schema = DATABASE()
UNION ALL
SELECT CONCAT(LOWER(routine_type), ' ', routine_name) FROM information_schema.routines
 WHERE routine_schema = DATABASE()
UNION ALL
SELECT CONCAT('trigger ', trigger_name) FROM information_schema.triggers
 WHERE trigger_schema = DATABASE()
UNION ALL
SELECT CONCAT('event ', event_name) FROM information_schema.events
 WHERE event_schema = DATABASE()
ORDER BY 1;
SQL
      ;;
    fb) cat <<'SQL'
SET HEADING OFF;
SELECT TRIM(IIF(r.RDB$VIEW_BLR IS NULL, 'table', 'view')) || ' ' || TRIM(r.RDB$RELATION_NAME)
  FROM RDB$RELATIONS r WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0
UNION ALL
SELECT 'generator ' || TRIM(g.RDB$GENERATOR_NAME) FROM RDB$GENERATORS g
 WHERE COALESCE(g.RDB$SYSTEM_FLAG, 0) = 0
UNION ALL
SELECT 'domain ' || TRIM(f.RDB$FIELD_NAME) FROM RDB$FIELDS f
 WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$FIELD_NAME NOT STARTING WITH 'RDB$'
UNION ALL
SELECT 'procedure ' || TRIM(p.RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES p
 WHERE COALESCE(p.RDB$SYSTEM_FLAG, 0) = 0
UNION ALL
SELECT 'function ' || TRIM(f.RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS f
 WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0
UNION ALL
SELECT 'trigger ' || TRIM(t.RDB$TRIGGER_NAME) FROM RDB$TRIGGERS t
 WHERE COALESCE(t.RDB$SYSTEM_FLAG, 0) = 0
UNION ALL
SELECT 'exception ' || TRIM(e.RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS e
 WHERE COALESCE(e.RDB$SYSTEM_FLAG, 0) = 0
UNION ALL
SELECT 'package ' || TRIM(k.RDB$PACKAGE_NAME) FROM RDB$PACKAGES k
 WHERE COALESCE(k.RDB$SYSTEM_FLAG, 0) = 0
ORDER BY 1;
SQL
      ;;
    lite) cat <<'SQL'
SELECT type || ' ' || name FROM sqlite_master
 WHERE name NOT LIKE 'sqlite\_%' ESCAPE '\' ORDER BY 1;
SQL
      ;;
  esac
}

# Prints the user objects of DB, one "kind name" a line. Fails when the
# catalogue cannot be read.
live_catalog_objects() {
  local kind="$1" db="$2" q raw rc=0
  q=$(_live_catalog_query "$kind")
  case "$kind" in
    pg) raw=$(_pg -d "$db" -tA -c "$q") || rc=$? ;;
    my) raw=$(_my --batch -N --database="$db" -e "$q") || rc=$? ;;
    fb) raw=$(printf '%s\n' "$q" | _fb "$db") || rc=$? ;;
    lite) raw=$(sqlite3 -bail -batch "$db" "$q") || rc=$? ;;
  esac
  [ "$rc" -eq 0 ] || return "$rc"
  printf '%s\n' "$raw" | sed -e 's/[[:space:]]*$//' -e 's/^[[:space:]]*//' | grep -v '^$' || true
}

# Zero when no user object is left in DB; otherwise lists the leftovers.
live_catalog_empty() {
  local kind="$1" db="$2" objs
  objs=$(live_catalog_objects "$kind" "$db") || {
    echo "=== $kind: catalogue of $db not readable ==="; return 2; }
  if [ -n "$objs" ]; then
    echo "=== $kind: objects left in $db ==="
    echo "$objs"
    return 1
  fi
}

# live_views_name_schemas SOURCE CONVERTED CLI: true when SOURCE is written
# for a product with schemas, CONVERTED for one without, and SOURCE's tables
# are qualified with them. The target drops the prefixes from table names but
# not from the view code that names them: such views are written for schemas
# and are left out of the converted copy's database.
live_views_name_schemas() {
  local source="$1" converted="$2" cli="$3" out
  _live_use_schemas() {
    tr -d '\r' < "$1" | grep -o -m 1 '<USE_SCHEMAS>[^<]*</USE_SCHEMAS>' | sed -e 's/<[^>]*>//g' || true
  }
  [ "$(_live_use_schemas "$converted")" = 0 ] && [ "$(_live_use_schemas "$source")" = 1 ] || return 1
  out=$(mktemp)
  "$cli" generate "$source" -o "$out" --without user-triggers,routines,model-script > /dev/null 2>&1 \
    || { rm -f "$out"; return 1; }
  if tr -d '\r' < "$out" | grep -E '^CREATE TABLE \[?[A-Za-z_][A-Za-z0-9_]*\]?\.' > /dev/null; then
    rm -f "$out"; return 0
  fi
  rm -f "$out"; return 1
}

