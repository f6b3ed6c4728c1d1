#!/usr/bin/env bash
# Stands in for quorvane-cli in roundtrip_selftest.sh: "generate" hands out the
# fixture scripts of the model's product, so that roundtrip.sh itself is tested
# apart from the real generator. Every call is logged to $FAKE_LOG.
#   FAKE_DROP=partial   the drop script forgets one object
#   FAKE_CREATE=error   the create script has an error
#   FAKE_SCHEMAS=1      scripts with objects in another schema (pg, my)
set -euo pipefail
fx="$(cd "$(dirname "$0")" && pwd)/fixtures"
echo "$*" >> "${FAKE_LOG:-/dev/null}"
schema_of() { grep -o -m 1 '<SCHEMA_NAME>[^<]*</SCHEMA_NAME>' "$1" | sed -e 's/<[^>]*>//g'; }
cmd="$1"; shift
case "$cmd" in
  targets)
    printf 'FIREBIRD2\tFirebird 2\nMYSQL5\tMySQL 5\nPOSTGRESQL9\tPostgreSQL 9\nSQLITE3\tSQLite 3\n' ;;
  convert)
    shift; target=""; out=""  # the input model itself is not read
    while [ $# -gt 0 ]; do
      case "$1" in --target) target="$2"; shift 2 ;; -o) out="$2"; shift 2 ;; --report) shift 2 ;; *) exit 2 ;; esac
    done
    name=$("$0" targets | awk -F'\t' -v t="$target" '$1 == t { print $2 }')
    [ -n "$name" ] || { echo "Unknown target \"$target\"" >&2; exit 1; }
    printf '<QUORVANE>\r\n<SCHEMA_DATA>\r\n<HEADER>\r\n<SCHEMA_NAME>%s</SCHEMA_NAME>\r\n</HEADER>\r\n</SCHEMA_DATA>\r\n</QUORVANE>\r\n' \
      "$name" > "$out" ;;
  generate)
    model="$1"; shift; create=""; drop=""
    while [ $# -gt 0 ]; do
      case "$1" in -o) create="$2"; shift 2 ;; --drop) drop="$2"; shift 2 ;; --without) shift 2 ;; *) exit 2 ;; esac
    done
    case "$(schema_of "$model")" in
      "PostgreSQL 9") kind=pg ;; "MySQL 5") kind=my ;; "Firebird 2") kind=fb ;; "SQLite 3") kind=lite ;;
      *) echo "model has no known target" >&2; exit 1 ;;
    esac
    if [ "${FAKE_SCHEMAS:-}" = 1 ]; then
      cp "$fx/schemas/create.sql" "$create"
      if [ "${FAKE_DROP:-}" = partial ]; then cp "$fx/schemas/drop_partial.sql" "$drop"
      else cp "$fx/schemas/drop.sql" "$drop"; fi
      exit 0
    fi
    if [ "${FAKE_CREATE:-}" = error ]; then
      cat "$fx/$kind/create.sql" "$fx/$kind/error.sql" > "$create"
    else
      cp "$fx/$kind/create.sql" "$create"
    fi
    if [ "${FAKE_DROP:-}" = partial ]; then cp "$fx/$kind/drop_partial.sql" "$drop"
    else cp "$fx/$kind/drop.sql" "$drop"; fi ;;
  *) exit 2 ;;
esac
