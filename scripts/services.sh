#!/usr/bin/env bash
# Throwaway database servers for the live tests: PostgreSQL, MariaDB and Firebird,
# each in a private folder, listening on 127.0.0.1 (private ports) and on Unix
# sockets inside that folder. Nothing of the system services is used or touched.
#
#   scripts/services.sh start    start every server (already running ones are kept)
#   scripts/services.sh stop     stop them and delete their folders
#   scripts/services.sh status   one line per server; exit 0 only when all run
#   scripts/services.sh env      export lines (host, port, socket, user, password,
#                                database) for the running servers, to be eval'ed
#
# QV_SERVICES_DIR  state folder (default <repo>/build/services): the generated
#                  passwords (mode 0600), pid files and a link to the data folder.
# QV_SERVICES      servers to start (default "postgresql mariadb firebird").
#
# As root every server runs under its package's own account (postgres, mysql,
# firebird); the data then lives in a private folder under ${TMPDIR:-/tmp}, which
# those accounts can reach whatever the repository's permissions are.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
state="${QV_SERVICES_DIR:-$repo/build/services}"
servers="${QV_SERVICES:-postgresql mariadb firebird}"
is_root=0; [ "$(id -u)" -eq 0 ] && is_root=1

log() { echo "services: $*" >&2; }

# --- helpers ---------------------------------------------------------------

# Runs a command as the account a server runs under (only differs for root).
as_user() {
  local user="$1"; shift
  if [ "$is_root" -eq 1 ]; then
    setpriv --reuid="$user" --regid="$user" --init-groups -- "$@"
  else
    "$@"
  fi
}

owner_of() {  # server -> account
  [ "$is_root" -eq 1 ] || { id -un; return; }
  case "$1" in postgresql) echo postgres ;; mariadb) echo mysql ;; firebird) echo firebird ;; esac
}

give() {  # hand a folder to a server's account
  [ "$is_root" -eq 1 ] && chown -R "$1:" "${@:2}"
  return 0
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A port nobody listens on, at random below the kernel's range for outgoing
# connections (a port in use by one of those cannot be bound either).
free_port() {
  local p i low=32768
  read -r low _ < /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  [ "$low" -gt 12000 ] || low=32768
  for i in $(seq 1 50); do
    p=$(( 10000 + (RANDOM * 32768 + RANDOM) % (low - 10000) ))
    port_in_use "$p" || { echo "$p"; return 0; }
  done
  return 1
}

gen_password() { head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24; }
# Shows a log on failure without the password that may be quoted in it.
show_log() {  # password file...
  local pw="$1"; shift
  tail -n 20 "$@" | sed "s/$pw/********/g" >&2
}

# "pid starttime" so that a recycled pid is never signalled.
proc_id() { [ -r "/proc/$1/stat" ] && echo "$1 $(awk '{print $22}' "/proc/$1/stat")"; }
proc_alive() {  # pidfile
  [ -s "$1" ] || return 1
  local pid start
  read -r pid start < "$1"
  [ -n "$pid" ] && [ "$(proc_id "$pid" 2>/dev/null)" = "$pid $start" ]
}
proc_stop() {  # pidfile [seconds]
  local f="$1" wait="${2:-15}" pid start i
  proc_alive "$f" || { rm -f "$f"; return 0; }
  read -r pid start < "$f"
  kill -TERM "$pid" 2>/dev/null || true
  for i in $(seq 1 $((wait * 10))); do
    proc_alive "$f" || { rm -f "$f"; return 0; }
    sleep 0.1
  done
  log "pid $pid did not end, killing it"
  kill -KILL "$pid" 2>/dev/null || true
  sleep 0.2
  rm -f "$f"
}

rundir() { [ -L "$state/run" ] && readlink "$state/run"; }

# One secrets file per server, so that servers may start side by side.
load_secrets() {
  local f
  # shellcheck disable=SC1090  # our own files, written by save_secret
  for f in "$state"/*.secrets; do [ -f "$f" ] && . "$f"; done
  return 0
}
save_secret() {  # server name value
  local f="$state/$1.secrets"
  (umask 077; touch "$f")
  grep -v "^$2=" "$f" > "$f.tmp" || true
  printf '%s=%q\n' "$2" "$3" >> "$f.tmp"
  chmod 600 "$f.tmp"
  mv "$f.tmp" "$f"
}

prepare_dirs() {
  mkdir -p "$state"
  chmod 700 "$state"
  local run
  run=$(rundir || true)
  if [ -z "$run" ] || [ ! -d "$run" ]; then
    run=$(mktemp -d "${TMPDIR:-/tmp}/qv-services.XXXXXX")
    # The server accounts must pass through; each server's own folder is private.
    [ "$is_root" -eq 1 ] && chmod 711 "$run"
    ln -sfn "$run" "$state/run"
  fi
  RUN="$run"
}

pg_bindir() {
  local d
  for d in /usr/lib/postgresql/15/bin $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -rV); do
    [ -x "$d/postgres" ] && { echo "$d"; return 0; }
  done
  return 1
}

# --- PostgreSQL -------------------------------------------------------------

pg_running() { [ -n "${RUN:-}" ] && proc_alive "$state/postgresql.pid"; }

pg_start() {
  local bin user dir port pw
  bin=$(pg_bindir) || { log "postgresql: server binaries not found (package postgresql)"; return 1; }
  user=$(owner_of postgresql)
  id "$user" >/dev/null 2>&1 || { log "postgresql: account $user missing"; return 1; }
  dir="$RUN/postgresql"
  rm -rf "$dir"; mkdir -p "$dir/sock"; chmod 700 "$dir"; chmod 755 "$dir/sock"
  port=$(free_port); pw=$(gen_password)
  (umask 077; printf '%s\n' "$pw" > "$dir/pwfile")
  give "$user" "$dir"
  if ! as_user "$user" "$bin/initdb" -D "$dir/data" -U qvtest --pwfile="$dir/pwfile" \
        -A scram-sha-256 -E UTF8 --locale=C -N --no-instructions > "$dir/initdb.log" 2>&1; then
    rm -f "$dir/pwfile"; log "postgresql: initdb failed:"; cat "$dir/initdb.log" >&2; return 1
  fi
  rm -f "$dir/pwfile"
  if ! as_user "$user" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -s \
        -o "-p $port -k $dir/sock -c listen_addresses=127.0.0.1 -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=16MB \
            -c max_connections=40 -c logging_collector=off" start > /dev/null 2>&1; then
    log "postgresql: server did not start:"; tail -n 20 "$dir/server.log" >&2; return 1
  fi
  proc_id "$(head -n 1 "$dir/data/postmaster.pid")" > "$state/postgresql.pid"
  save_secret postgresql PG_PORT "$port"; save_secret postgresql PG_PASSWORD "$pw"
  save_secret postgresql PG_SOCKET_DIR "$dir/sock"
  # Clients other than the server account (root in CI) must reach the socket folder.
  chmod 755 "$dir"
}

pg_stop() {
  local bin dir="${RUN:-}/postgresql"
  if pg_running && bin=$(pg_bindir); then
    as_user "$(owner_of postgresql)" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 20 -s stop \
      >/dev/null 2>&1 || true
  fi
  proc_stop "$state/postgresql.pid"
}

pg_ready() {
  load_secrets
  local out bin
  bin=$(pg_bindir) || return 1
  # Output is captured first: grep -q closing the pipe early fails it under pipefail.
  out=$(PGPASSWORD="${PG_PASSWORD:-}" "$bin/psql" -X -q -w -h 127.0.0.1 -p "${PG_PORT:-0}" -U qvtest \
    -d postgres -tAc 'select 1' 2>/dev/null) || return 1
  [ "$out" = 1 ]
}

# --- MariaDB ---------------------------------------------------------------

my_running() { [ -n "${RUN:-}" ] && proc_alive "$state/mariadb.pid"; }

my_start() {
  local user dir port pw userarg=() i pid share=/usr/share/mysql
  [ -x /usr/sbin/mariadbd ] || { log "mariadb: /usr/sbin/mariadbd not found (package mariadb-server)"; return 1; }
  user=$(owner_of mariadb)
  id "$user" >/dev/null 2>&1 || { log "mariadb: account $user missing"; return 1; }
  [ "$is_root" -eq 1 ] && userarg=(--user="$user")
  dir="$RUN/mariadb"
  rm -rf "$dir"; mkdir -p "$dir/data" "$dir/sock" "$dir/tmp"; chmod 700 "$dir"
  give "$user" "$dir"
  port=$(free_port); pw=$(gen_password)
  # Durability is worthless here; skipping the syncs saves seconds per start.
  local common=(--no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --lc-messages=en_US
    --innodb-buffer-pool-size=32M --innodb-log-file-size=16M --innodb-flush-log-at-trx-commit=0
    --innodb-flush-method=nosync --innodb-doublewrite=0 --skip-log-bin
    --character-set-server=utf8mb4 "${userarg[@]}")
  # Accounts are made during bootstrap, so no account without a password is ever
  # reachable: no anonymous user, root only on localhost.
  local accounts="
FLUSH PRIVILEGES;
DELETE FROM mysql.global_priv WHERE User = '' OR (User = 'root' AND Host <> 'localhost');
FLUSH PRIVILEGES;
CREATE USER 'qvtest'@'localhost' IDENTIFIED BY '$pw';
CREATE USER 'qvtest'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'qvtest'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'qvtest'@'127.0.0.1' WITH GRANT OPTION;
ALTER USER 'root'@'localhost' IDENTIFIED BY '$pw';
CREATE DATABASE qvtest;
"
  local ok=0
  if [ -f "$share/mysql_system_tables.sql" ] && [ -f "$share/mysql_system_tables_data.sql" ]; then
    # The system tables only: the help tables and the sys schema, which no test
    # reads, take most of mariadb-install-db's time.
    { echo "create database if not exists mysql;"; echo "use mysql;"; echo "SET @auth_root_socket=NULL;"
      cat "$share/mysql_system_tables.sql" "$share/mysql_performance_tables.sql" \
          "$share/mysql_system_tables_data.sql"
      printf '%s\n' "$accounts"
    } | /usr/sbin/mariadbd "${common[@]}" --bootstrap --silent-startup --log-warnings=0 \
          --enforce-storage-engine= --max_allowed_packet=8M > "$dir/install.log" 2>&1 && ok=1
  else
    (umask 077; printf '%s\n' "$accounts" > "$dir/accounts.sql")
    give "$user" "$dir/accounts.sql"
    mariadb-install-db "${common[@]}" --auth-root-authentication-method=normal --skip-test-db \
      --skip-name-resolve --extra-file="$dir/accounts.sql" > "$dir/install.log" 2>&1 && ok=1
    rm -f "$dir/accounts.sql"
  fi
  [ "$ok" -eq 1 ] || { log "mariadb: system tables not created:"; show_log "$pw" "$dir/install.log"; return 1; }
  # Started directly (not through the safe wrapper) so that the pid is the server's.
  setsid /usr/sbin/mariadbd "${common[@]}" --socket="$dir/sock/mysqld.sock" --port="$port" \
    --bind-address=127.0.0.1 --skip-name-resolve --pid-file="$dir/mariadbd.pid" \
    --log-error="$dir/server.log" --max-connections=40 --performance-schema=OFF \
    --innodb-fast-shutdown=3 --innodb-buffer-pool-dump-at-shutdown=0 --innodb-buffer-pool-load-at-startup=0 \
    < /dev/null > /dev/null 2>&1 &
  pid=$!
  proc_id "$pid" > "$state/mariadb.pid" || true
  save_secret mariadb MY_PORT "$port"; save_secret mariadb MY_PASSWORD "$pw"
  save_secret mariadb MY_SOCKET "$dir/sock/mysqld.sock"
  # ping answers 0 as soon as the server is up, even when access is denied.
  for i in $(seq 1 300); do
    mariadb-admin --no-defaults --socket="$dir/sock/mysqld.sock" -uqvtest ping >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! mariadb-admin --no-defaults --socket="$dir/sock/mysqld.sock" -uqvtest ping >/dev/null 2>&1; then
    log "mariadb: server did not start:"; tail -n 20 "$dir/server.log" >&2; return 1
  fi
  # The server's own word on its pid, should setsid have forked.
  [ -s "$dir/mariadbd.pid" ] && proc_id "$(cat "$dir/mariadbd.pid")" > "$state/mariadb.pid"
  chmod 755 "$dir"
  [ "$is_root" -eq 1 ] && chmod 755 "$dir/sock"
  return 0
}

my_stop() { proc_stop "$state/mariadb.pid" 30; }

my_ready() {
  load_secrets
  local out
  out=$(MYSQL_PWD="${MY_PASSWORD:-}" mariadb --no-defaults -h 127.0.0.1 -P "${MY_PORT:-0}" -u qvtest \
    -N -e 'select 1' 2>/dev/null) || return 1
  [ "$out" = 1 ]
}

# --- Firebird --------------------------------------------------------------

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0

fb_running() { [ -n "${RUN:-}" ] && proc_alive "$state/firebird.pid"; }

fb_start() {
  local user dir port pw f pid i lib
  [ -x /usr/sbin/firebird ] || { log "firebird: /usr/sbin/firebird not found (package firebird3.0-server)"; return 1; }
  command -v isql-fb >/dev/null 2>&1 || { log "firebird: isql-fb not found (package firebird3.0-utils)"; return 1; }
  lib=$FB_LIB
  [ -d "$lib" ] || lib=$(ls -d /usr/lib/*/firebird/3.0 2>/dev/null | head -n 1)
  [ -n "$lib" ] && [ -d "$lib/plugins" ] || { log "firebird: engine folder not found"; return 1; }
  user=$(owner_of firebird)
  id "$user" >/dev/null 2>&1 || { log "firebird: account $user missing"; return 1; }
  dir="$RUN/firebird"
  rm -rf "$dir"; mkdir -p "$dir/root" "$dir/lock" "$dir/tmp" "$dir/setup-lock" "$dir/db"; chmod 700 "$dir"
  port=$(free_port); pw=$(gen_password)
  # A root folder of our own: engine parts linked in, configuration and security
  # database private, so the installed server's files are never used.
  for f in firebird.msg plugins UDF lib; do
    [ -e "$lib/$f" ] && ln -s "$lib/$f" "$dir/root/$f"
  done
  # The character set module is copied: through a link it finds the installed
  # root instead of ours and every non-builtin character set is "not installed".
  if [ -d "$lib/intl" ]; then
    mkdir -p "$dir/root/intl"
    cp -L "$lib/intl/"* "$dir/root/intl/"
  fi
  cp /etc/firebird/3.0/plugins.conf "$dir/root/plugins.conf" 2>/dev/null \
    || cp "$lib/plugins.conf" "$dir/root/plugins.conf"
  cat > "$dir/root/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/root/security3.fdb
DatabaseAccess = Restrict $dir/db
UdfAccess = None
ServerMode = Super
DefaultDbCachePages = 256
EOF
  : > "$dir/root/databases.conf"
  # Security database with the SYSDBA password, written through embedded access
  # before the server exists (its own lock folder, dropped afterwards).
  if ! printf "create database '%s';\ncreate user SYSDBA password '%s';\ncommit;\n" \
        "$dir/root/security3.fdb" "$pw" \
      | env FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/setup-lock" FIREBIRD_TMP="$dir/tmp" \
          isql-fb -q -bail -user SYSDBA > "$dir/setup.log" 2>&1 \
      || [ -s "$dir/setup.log" ]; then
    log "firebird: security database not created:"; show_log "$pw" "$dir/setup.log"; return 1
  fi
  rm -rf "$dir/setup-lock"
  give "$user" "$dir"
  local priv=()
  [ "$is_root" -eq 1 ] && priv=(setpriv --reuid="$user" --regid="$user" --init-groups --)
  setsid env FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp" \
    "${priv[@]}" /usr/sbin/firebird < /dev/null > "$dir/server.log" 2>&1 &
  pid=$!
  proc_id "$pid" > "$state/firebird.pid" || true
  save_secret firebird FB_PORT "$port"; save_secret firebird FB_PASSWORD "$pw"
  save_secret firebird FB_DIR "$dir/db"
  for i in $(seq 1 100); do
    port_in_use "$port" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  # The ready probe also makes the default database.
  if ! printf "create database '127.0.0.1/%s:%s' user 'SYSDBA' password '%s' default character set UTF8;\n" \
        "$port" "$dir/db/qvtest.fdb" "$pw" | isql-fb -q -bail > "$dir/create.log" 2>&1 \
      || [ -s "$dir/create.log" ]; then
    log "firebird: server did not start:"; show_log "$pw" "$dir/create.log" "$dir/server.log"; return 1
  fi
  ISC_USER=SYSDBA ISC_PASSWORD="$pw" gfix -write async "127.0.0.1/$port:$dir/db/qvtest.fdb" \
    >> "$dir/create.log" 2>&1 || true
  chmod 755 "$dir"
}

fb_stop() { proc_stop "$state/firebird.pid" 15; }

fb_ready() {
  load_secrets
  local out
  out=$(printf 'select 1 from rdb$database;\n' \
    | ISC_USER=SYSDBA ISC_PASSWORD="${FB_PASSWORD:-}" isql-fb -q -bail \
        "127.0.0.1/${FB_PORT:-0}:${FB_DIR:-}/qvtest.fdb" 2>/dev/null) || return 1
  grep -q '^ *1 *$' <<< "$out"
}

# --- commands --------------------------------------------------------------

short() { case "$1" in postgresql) echo pg ;; mariadb) echo my ;; firebird) echo fb ;; *) return 1 ;; esac; }

start_one() {
  local s="$1" p t0=$SECONDS
  p=$(short "$s") || { log "unknown server $s"; return 1; }
  if "${p}_running" && "${p}_ready"; then
    log "$s already running"
    return 0
  fi
  local attempt
  # A second attempt (on a new port) covers a port taken between choice and use.
  for attempt in 1 2; do
    "${p}_stop" >/dev/null 2>&1 || true
    rm -f "$state/$s.secrets"
    if "${p}_start" && "${p}_ready"; then
      log "$s started ($((SECONDS - t0)) s)"
      return 0
    fi
    "${p}_stop" >/dev/null 2>&1 || true
    [ "$attempt" -eq 1 ] && log "$s did not start, trying again"
  done
  log "$s FAILED to start"
  return 1
}

cmd_start() {
  prepare_dirs
  local s failed=() pids=() names=()
  # Side by side: most of the time goes into waiting for the disk.
  for s in $servers; do
    start_one "$s" > "$state/$s.start.log" 2>&1 &
    pids+=($!); names+=("$s")
  done
  local i
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
    cat "$state/${names[$i]}.start.log" >&2
    rm -f "$state/${names[$i]}.start.log"
  done
  [ ${#failed[@]} -eq 0 ] || { log "not running: ${failed[*]}"; return 1; }
}

cmd_stop() {
  RUN=$(rundir || true)
  local s p
  local pids=()
  for s in $servers; do
    p=$(short "$s") || continue
    { "${p}_stop"; rm -f "$state/$s.secrets"; } &
    pids+=($!)
  done
  [ ${#pids[@]} -eq 0 ] || wait "${pids[@]}" || true
  # Only remove the data when no server of ours is left.
  for s in postgresql mariadb firebird; do
    if proc_alive "$state/$s.pid"; then log "$s still running, data kept"; return 0; fi
  done
  case "$RUN" in
    */qv-services.*) [ -d "$RUN" ] && rm -rf "$RUN" ;;
  esac
  rm -f "$state/run" "$state"/*.secrets "$state"/*.pid
  log "stopped"
}

cmd_status() {
  RUN=$(rundir || true)
  local s p rc=0
  for s in $servers; do
    p=$(short "$s") || continue
    if "${p}_running" && "${p}_ready"; then echo "$s: running"; else echo "$s: stopped"; rc=3; fi
  done
  return $rc
}

cmd_env() {
  RUN=$(rundir || true)
  load_secrets
  local s p q
  for s in $servers; do
    p=$(short "$s") || continue
    # A live process is enough here: env runs before every test, and status or
    # start already proved that the server answers.
    "${p}_running" || continue
    case "$s" in
      postgresql)
        printf 'export QV_PG_HOST=127.0.0.1 QV_PG_PORT=%q QV_PG_SOCKET_DIR=%q QV_PG_USER=qvtest QV_PG_PASSWORD=%q QV_PG_DATABASE=postgres\n' \
          "$PG_PORT" "$PG_SOCKET_DIR" "$PG_PASSWORD" ;;
      mariadb)
        printf 'export QV_MY_HOST=127.0.0.1 QV_MY_PORT=%q QV_MY_SOCKET=%q QV_MY_USER=qvtest QV_MY_PASSWORD=%q QV_MY_DATABASE=qvtest\n' \
          "$MY_PORT" "$MY_SOCKET" "$MY_PASSWORD" ;;
      firebird)
        # QV_FB_DIR is the server-side folder new databases may be created in.
        q="$FB_DIR/qvtest.fdb"
        printf 'export QV_FB_HOST=127.0.0.1 QV_FB_PORT=%q QV_FB_USER=SYSDBA QV_FB_PASSWORD=%q QV_FB_DIR=%q QV_FB_DATABASE=%q\n' \
          "$FB_PORT" "$FB_PASSWORD" "$FB_DIR" "$q" ;;
    esac
  done
}

case "${1:-}" in
  start) cmd_start ;;
  stop) cmd_stop ;;
  status) cmd_status ;;
  env) cmd_env ;;
  *) echo "usage: $0 start|stop|status|env" >&2; exit 2 ;;
esac
