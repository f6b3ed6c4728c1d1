#!/usr/bin/env bash
# What the package holds: every shipped program with its manual page and
# completion, the upgrade library, the shipped data, the desktop files and the
# documents; its dependencies came from the binaries.
#   contents.sh PACKAGE_FOLDER PROGRAMS_LIST SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb=$(find_deb "$1")
programs=$(cat "$2")
src=$3
paths=$(deb_paths "$deb")
has() { grep -qx -- "$1" <<< "$paths" || fail "package lacks $1"; }

[ "$(echo "$programs" | wc -w)" -ge 2 ] || fail "too few shipped programs: $programs"
for p in $programs; do
  has "usr/bin/$p"
  has "usr/share/man/man1/$p.1.gz"
  has "usr/share/bash-completion/completions/$p"
done
# A program installed without its manual page was not registered for shipping.
for p in $(echo "$paths" | sed -n 's|^usr/bin/\(..*\)$|\1|p'); do
  has "usr/share/man/man1/$p.1.gz"
done

grep -qE '^usr/lib/([^/]+/)?quorvane/libmodelupgrade\.so$' <<< "$paths" \
  || fail "the upgrade library is not in a private folder: $(grep libmodelupgrade <<< "$paths")"

# Every shipped data file, compared with the source tree.
for folder in schema template examples; do
  [ -n "$(ls "$src/data/$folder")" ] || fail "no source files in data/$folder"
  for f in "$src/data/$folder"/*; do has "usr/share/quorvane/$folder/$(basename "$f")"; done
done

has usr/share/applications/quorvane.desktop
has usr/share/mime/packages/quorvane.xml
has usr/share/icons/hicolor/scalable/apps/quorvane.svg
for size in 16 22 24 32 48 64 128 256; do has "usr/share/icons/hicolor/${size}x$size/apps/quorvane.png"; done
grep -qE '^usr/share/metainfo/[^/]+\.metainfo\.xml$' <<< "$paths" || fail "no metainfo"
grep -qE '^usr/share/quorvane/screenshots/quorvane-[0-9.]+\.png$' <<< "$paths" || fail "no screenshot"
has usr/share/doc/quorvane/copyright
has usr/share/doc/quorvane/changelog.gz

# Files belong to root; nothing of the build machine leaks in.
owners=$(dpkg-deb --contents "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = "root/root" ] || fail "files not owned by root: $owners"
! grep -qE '^usr/local|_CPack|/build/' <<< "$paths" || fail "build paths in the package"

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libc6; do
  grep -q "$lib" <<< "$depends" || fail "Depends lacks $lib: $depends"
done
! grep -q modelupgrade <<< "$depends" || fail "Depends names the package's own library: $depends"
[ "$(dpkg-deb --field "$deb" Package)" = quorvane ] || fail "wrong package name"
echo "the package holds $(echo "$paths" | wc -l) paths; depends: $depends"
