#!/usr/bin/env bash
# Every older-format fixture is converted by quorvane-cli through the upgrade
# library, read by the model loader, and written again unchanged.
set -euo pipefail
cli="$1"
fixtures="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "$*"; exit 1; }

count=0
for old in "$fixtures"/*; do
  name=$(basename "$old")
  "$cli" upgrade "$old" -o "$tmp/$name.qvm" || fail "upgrade of $name failed"
  grep -q '<VERSION>24</VERSION>' "$tmp/$name.qvm" || fail "$name: not written in format 24"
  summary=$("$cli" check "$tmp/$name.qvm") || fail "$name: the upgraded model does not load"
  case "$summary" in
    pages=[1-9]*) ;;
    *) fail "$name: no page after the upgrade ($summary)" ;;
  esac
  "$cli" resave "$tmp/$name.qvm" -o "$tmp/$name.again.qvm"
  cmp -s "$tmp/$name.qvm" "$tmp/$name.again.qvm" || fail "$name: resave changed the upgraded model"
  count=$((count + 1))
done
[ "$count" -ge 13 ] || fail "only $count fixtures found"

# A broken old file fails with one message and writes nothing.
printf '<QUORVANE><VERSION>5</VERSION><MODEL>' > "$tmp/broken.xml"
if "$cli" upgrade "$tmp/broken.xml" -o "$tmp/broken.qvm" 2> "$tmp/err"; then
  fail "a broken file was accepted"
fi
[ -s "$tmp/err" ] || fail "no message for a broken file"
[ ! -e "$tmp/broken.qvm" ] || fail "a broken file produced output"
echo "$count fixtures upgraded, loaded and saved"
