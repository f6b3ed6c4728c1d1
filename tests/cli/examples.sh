#!/usr/bin/env bash
# The shipped example models: each one loads, holds the kinds of objects its
# target offers, and reads back to the same bytes when written again.
set -euo pipefail
cli="$1"
dir="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "$*"; exit 1; }

# Value of one key of a check summary line.
field() { sed -n "s/.*\\b$2=\\([0-9]*\\).*/\\1/p" <<< "$1"; }

# file, least tables, domains expected (1/0), sequences expected (1/0)
while read -r file tables domains sequences; do
  model="$dir/$file"
  [ -f "$model" ] || fail "$file missing"
  summary=$("$cli" check "$model") || fail "check failed for $file"
  echo "$file: $summary"
  [ "$(field "$summary" pages)" -ge 4 ] || fail "$file: fewer than 4 pages"
  [ "$(field "$summary" tables)" -ge "$tables" ] || fail "$file: fewer than $tables tables"
  for kind in columns relationships views routines; do
    [ "$(field "$summary" $kind)" -gt 0 ] || fail "$file: no $kind"
  done
  if [ "$domains" = 1 ]; then
    [ "$(field "$summary" domains)" -gt 0 ] || fail "$file: no domains"
  else
    [ "$(field "$summary" domains)" -eq 0 ] || fail "$file: domains on a target without them"
  fi
  if [ "$sequences" = 1 ]; then
    [ "$(field "$summary" sequences)" -gt 0 ] || fail "$file: no sequences or generators"
  else
    [ "$(field "$summary" sequences)" -eq 0 ] || fail "$file: sequences on a target without them"
  fi
  "$cli" resave "$model" -o "$tmp/$file"
  cmp "$model" "$tmp/$file" || fail "$file: resave changed the file"
done <<'LIST'
Example1.qvm 12 1 1
Example2.qvm 10 1 1
GradingExample.qvm 10 0 0
AdventureWorks.qvm 60 1 0
LIST
echo "the example models check and resave unchanged"
