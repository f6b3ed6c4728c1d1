#!/usr/bin/env bash
# The desktop files as the package ships them: the launcher and the software-
# centre metadata pass their validators, the icons have the sizes their folders
# say, the file types cover models and old models, and the screenshot the
# metadata names is in the package.
#   metadata.sh PACKAGE_FOLDER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb=$(find_deb "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root="$tmp/root"
dpkg -x "$deb" "$root"
share="$root/usr/share"

desktop-file-validate "$share/applications/quorvane.desktop" || fail "desktop-file-validate"
grep -q '^MimeType=.*application/x-quorvane-model;' "$share/applications/quorvane.desktop" \
  || fail "the launcher does not open models"

metainfo=$(ls "$share"/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
version=$(dpkg-deb --field "$deb" Version)
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lacks release $version"
for p in "$root"/usr/bin/*; do
  grep -q "<binary>$(basename "$p")</binary>" "$metainfo" || fail "metainfo lacks $(basename "$p")"
done
url=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
shot="$share/quorvane/screenshots/$(basename "$url")"
[ -f "$shot" ] || fail "the screenshot $url names is not shipped"
read -r width height < <(identify -format '%w %h\n' "$shot")
[ "$width" -ge 620 ] && [ "$height" -ge 350 ] || fail "screenshot only ${width}x$height"
# A blank capture has next to no colours.
colours=$(identify -format '%k' "$shot")
[ "$colours" -ge 16 ] || fail "screenshot has only $colours colours"

for dir in "$share"/icons/hicolor/*x*/apps; do
  size=$(basename "$(dirname "$dir")")
  [ "$(identify -format '%wx%h' "$dir/quorvane.png")" = "$size" ] || fail "icon in $size has another size"
done

# The file types, as the desktop's MIME database reads them.
for ext in qvm dw; do
  grep -q "<glob pattern=\"\\*.$ext\"/>" "$share/mime/packages/quorvane.xml" || fail "no type for .$ext"
done
mkdir -p "$tmp/mime/packages"
cp "$share/mime/packages/quorvane.xml" "$tmp/mime/packages/"
XDG_DATA_DIRS="$tmp" update-mime-database "$tmp/mime" || fail "update-mime-database refused the file types"
grep -q 'application/x-quorvane-model' "$tmp/mime/globs2" || fail "model type not in the database"
echo "launcher, metadata, icons, file types and screenshot are valid"
