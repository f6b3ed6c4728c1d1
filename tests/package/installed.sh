#!/usr/bin/env bash
# The package unpacked into a throwaway root: its quorvane-cli runs from there
# with its own library and data, and the manual pages describe every command.
#   installed.sh PACKAGE_FOLDER SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb=$(find_deb "$1")
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
root="$tmp/root"
dpkg -x "$deb" "$root"
cli="$root/usr/bin/quorvane-cli"
version=$(dpkg-deb --field "$deb" Version)

[ "$("$cli" --version)" = "quorvane-cli $version" ] || fail "cli version: $("$cli" --version)"
[ "$("$root/usr/bin/quorvane" --version)" = "quorvane $version" ] || fail "program version"

# The library is the unpacked one, not one from the build tree.
lib=$(ldd "$cli" | awk '/libmodelupgrade/ {print $3}')
[ "$(realpath "$lib")" = "$(realpath "$root"/usr/lib/*/quorvane/libmodelupgrade.so 2> /dev/null \
  || realpath "$root"/usr/lib/quorvane/libmodelupgrade.so)" ] || fail "library taken from $lib"

# The definitions are the unpacked ones: one taken away is no longer listed.
rm "$root/usr/share/quorvane/schema/MAXDB7.ini"
"$cli" targets > "$tmp/targets"
grep -q $'^SQLITE3\t' "$tmp/targets" || fail "SQLITE3 not listed: $(cat "$tmp/targets")"
! grep -q '^MAXDB7' "$tmp/targets" || fail "definitions read from outside the unpacked root"

"$cli" new --target SQLITE3 -o "$tmp/new.qvm"
grep -q '<VERSION>24</VERSION>' "$tmp/new.qvm" || fail "new wrote no current model"

"$cli" generate "$root/usr/share/quorvane/examples/Example1.qvm" -o "$tmp/create.sql" --drop "$tmp/drop.sql"
grep -qi 'create table' "$tmp/create.sql" || fail "generate wrote no tables: $(head -c 300 "$tmp/create.sql")"
grep -qi 'drop table' "$tmp/drop.sql" || fail "generate wrote no drop script"

for old in v0.dw v15.xml; do
  "$cli" upgrade "$src/tests/upgrade/fixtures/$old" -o "$tmp/$old.qvm"
  grep -q '<VERSION>24</VERSION>' "$tmp/$old.qvm" || fail "upgrade of $old wrote no current model"
  "$cli" check "$tmp/$old.qvm" > /dev/null || fail "the upgraded $old does not read back"
done

# The manual page of the cli names every command of its help and the exit codes.
page() { MANWIDTH=120 man --warnings -l "$root/usr/share/man/man1/$1.1.gz" 2> "$tmp/man.err" | col -b; }
cli_page=$(page quorvane-cli)
[ ! -s "$tmp/man.err" ] || fail "man warnings: $(cat "$tmp/man.err")"
for command in $("$cli" --help | awk '/^Commands:$/ {on=1; next} /^$/ {on=0} on {print $1}'); do
  grep -qE "^ +$command([[:space:]]|$)" <<< "$cli_page" || fail "manual page lacks the command $command"
done
grep -q '^EXIT STATUS' <<< "$cli_page" || fail "manual page has no EXIT STATUS"
for code in 0 1 2; do grep -qE "^ +$code +" <<< "$cli_page" || fail "exit code $code not described"; done
grep -q -- '--version' <<< "$cli_page" || fail "manual page lacks --version"
for p in "$root"/usr/bin/*; do
  name=$(basename "$p")
  text=$(page "$name")
  grep -q "^SYNOPSIS" <<< "$text" || fail "manual page of $name has no SYNOPSIS"
  grep -q "$version" <<< "$text" || fail "manual page of $name lacks the version"
done
echo "the unpacked quorvane-cli listed, created, generated and upgraded; manual pages complete"
