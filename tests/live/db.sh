#!/usr/bin/env bash
# db.sh new TARGET       makes a fresh empty database and prints its handle
# db.sh drop TARGET DB   drops it again
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -ge 2 ] || { echo "usage: $0 new TARGET | drop TARGET DATABASE" >&2; exit 2; }
kind=$(live_kind "$2") || exit 2
live_connect "$kind"
case "$1" in
  new) live_new_db "$kind" ;;
  drop) [ $# -eq 3 ] || { echo "usage: $0 drop TARGET DATABASE" >&2; exit 2; }
        live_drop_db "$kind" "$3" ;;
  *) echo "usage: $0 new TARGET | drop TARGET DATABASE" >&2; exit 2 ;;
esac
