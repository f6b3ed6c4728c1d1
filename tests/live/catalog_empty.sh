#!/usr/bin/env bash
# catalog_empty.sh TARGET DATABASE
# Exit 0 when the catalogue of DATABASE holds no user object (tables, views,
# sequences and generators, domains, routines, triggers, ...); otherwise lists
# what is left and exits 1.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 2 ] || { echo "usage: $0 TARGET DATABASE" >&2; exit 2; }
kind=$(live_kind "$1") || exit 2
live_connect "$kind"
live_catalog_empty "$kind" "$2"
