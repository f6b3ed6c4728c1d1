#!/usr/bin/env bash
# roundtrip_selftest.sh TARGET
# Proves roundtrip.sh with a stand-in for quorvane-cli that generates the fixture
# scripts: conversion only when the model's target differs, a clean round trip
# passes, and an error in the create script or an object left by the drop
# script makes it fail with the reason shown.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
[ $# -eq 1 ] || { echo "usage: $0 TARGET" >&2; exit 2; }
target="${1^^}"
kind=$(live_kind "$target") || exit 2
live_connect "$kind"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export FAKE_LOG="$tmp/calls"
cli="$here/fake_cli.sh"
model_for() {  # short name -> a model file of that target
  "$cli" convert /dev/null --target "$1" -o "$tmp/$1.qvm"
  echo "$tmp/$1.qvm"
}
# A model of another target must be converted first.
case "$kind" in lite) other=POSTGRESQL9 ;; *) other=SQLITE3 ;; esac
own=$(model_for "$target"); foreign=$(model_for "$other")

# Own target: no conversion.
: > "$FAKE_LOG"
out=$("$here/roundtrip.sh" "$own" "$target" "$cli") || fail "round trip of own target: $out"
grep -q '^ok: ' <<< "$out" || fail "no success line: $out"
! grep -q '^convert' "$FAKE_LOG" || fail "converted a model that already has $target"
grep -q "^generate $own " "$FAKE_LOG" || fail "generate not called on the model itself"

# Another target: converted, then the converted copy is generated.
: > "$FAKE_LOG"
"$here/roundtrip.sh" "$foreign" "$target" "$cli" > "$tmp/out" || fail "round trip after conversion: $(cat "$tmp/out")"
grep -q "^convert $foreign --target $target " "$FAKE_LOG" || fail "no conversion to $target: $(cat "$FAKE_LOG")"
! grep -q "^generate $foreign " "$FAKE_LOG" || fail "generated the unconverted model"

# An error in the create script fails the round trip and is shown.
rc=0; out=$(FAKE_CREATE=error "$here/roundtrip.sh" "$own" "$target" "$cli") || rc=$?
[ "$rc" -eq 1 ] || fail "create error gave exit $rc: $out"
grep -q 'FAIL: create script' <<< "$out" || fail "create failure not named: $out"
grep -qi 'missing_table' <<< "$out" || fail "server message missing: $out"
grep -q '^>>' <<< "$out" || fail "script section missing: $out"

# A drop script that leaves an object fails the round trip and names it.
rc=0; out=$(FAKE_DROP=partial "$here/roundtrip.sh" "$own" "$target" "$cli") || rc=$?
[ "$rc" -eq 1 ] || fail "leftover gave exit $rc: $out"
grep -qi "$(cat "$here/fixtures/$kind/leftover.txt")" <<< "$out" || fail "leftover not named: $out"

# Schema-qualified names: the schemas are made before the create script and
# gone afterwards; an object left in one fails the round trip.
if [ "$kind" = pg ] || [ "$kind" = my ]; then
  out=$(FAKE_SCHEMAS=1 "$here/roundtrip.sh" "$own" "$target" "$cli") \
    || fail "round trip with schemas: $out"
  # Three objects, one in the test database; PostgreSQL lists the schema too.
  want=3; [ "$kind" = pg ] && want=4
  grep -q "^ok: .*, $want objects created" <<< "$out" || fail "objects of the schema not counted: $out"
  rc=0; out=$(FAKE_SCHEMAS=1 FAKE_DROP=partial "$here/roundtrip.sh" "$own" "$target" "$cli") || rc=$?
  [ "$rc" -eq 1 ] || fail "leftover in a schema gave exit $rc: $out"
  grep -q 'qv_rt_sales' <<< "$out" || fail "schema of the leftover not named: $out"
  if [ "$kind" = my ]; then
    grep -q '^base table customer$' <<< "$out" || fail "leftover not named: $out"
    # A schema is a database of the whole server there: none may stay behind.
    left=$(_my --batch -N -e "SHOW DATABASES LIKE 'qv\_rt\_sales'")
    [ -z "$left" ] || fail "schema database qv_rt_sales left on the server"
  fi
fi

echo "ok: roundtrip.sh on $target"
