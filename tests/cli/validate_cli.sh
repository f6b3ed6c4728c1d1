#!/usr/bin/env bash
# quorvane-cli validate: the listing switches, the summary line and the exit
# status for a clean model, a model with errors and an unreadable file.
set -euo pipefail
cli="$1"
examples="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
fail() { echo "$*"; exit 1; }
tab=$'\t'

# Example1 has hints only: listed with --hints, counted always, exit 0.
out=$("$cli" validate "$examples/Example1.qvm")
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "unexpected lines: $out"
[[ "$out" =~ ^"Validate: Hints "[1-9][0-9]*"  Warnings 0  Errors 0"$ ]] || fail "summary: $out"
out=$("$cli" validate "$examples/Example1.qvm" --hints)
printf '%s\n' "$out" | grep -q "^hint${tab}712${tab}[^${tab}]*${tab}Schema name not defined$" ||
  fail "hint line missing: $out"

# Example2 has one warning: listed only with --warnings.
out=$("$cli" validate "$examples/Example2.qvm" --warnings)
printf '%s\n' "$out" | grep -q "^warning${tab}204${tab}LOAN.IX_LOAN_DUE${tab}" ||
  fail "warning line missing: $out"
[ "$("$cli" validate "$examples/Example2.qvm" | wc -l)" -eq 1 ] || fail "warning listed unasked"

# A table without columns: the error is always listed and the exit status is 3.
"$cli" new --target POSTGRESQL9 -o "$tmp/empty.qvm"
table='<TABLEDATA>
<DATA>
<ID>{6F1C2B7E-0C4B-4B6A-9A51-2E0F3C4D5A61}</ID>
<NAME>public.NOTHING</NAME>
<COLUMNS>
</COLUMNS>
</DATA>
</TABLEDATA>
<PAGES>
<PAGE>
<PAGEINFO>
<PNAME>Main Page</PNAME>
<PID>0</PID>
</PAGEINFO>
<TABLE>
<OID>{6F1C2B7E-0C4B-4B6A-9A51-2E0F3C4D5A61}</OID>
</TABLE>
</PAGE>
</PAGES>'
awk -v table="$table" '
  /^<PAGES>/ { skip = 1; print table; next }
  skip && /^<\/PAGES>/ { skip = 0; next }
  !skip { print }
' "$tmp/empty.qvm" > "$tmp/bad.qvm"
set +e
out=$("$cli" validate "$tmp/bad.qvm")
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "exit status $rc with errors: $out"
printf '%s\n' "$out" | grep -q "^error${tab}502${tab}public.NOTHING${tab}Table contains no columns$" ||
  fail "error line missing: $out"
printf '%s\n' "$out" | tail -1 | grep -q "Errors 1$" || fail "summary: $out"

# Unreadable and missing files exit 1; a wrong command line exits 2.
echo "not a model" >"$tmp/junk.qvm"
for f in "$tmp/junk.qvm" "$tmp/missing.qvm"; do
  set +e
  "$cli" validate "$f" >/dev/null 2>&1
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "exit status $rc for $f"
done
set +e
"$cli" validate "$examples/Example1.qvm" --bogus x >/dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "exit status $rc for a bad option"
echo ok
