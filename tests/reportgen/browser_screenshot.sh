#!/usr/bin/env bash
# The data dictionary opened in headless Chromium: the browser builds every
# entry of the file, and the screenshot (kept in the artifacts folder) shows
# the page drawn with its styles and diagram.
set -u
reportgen=$1
model=$2
artifacts=$3
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
browser=$(command -v chromium || command -v chromium-browser) || { echo "chromium missing"; exit 1; }
html="$work/report.html"
"$reportgen" "$model" -o "$html" || { echo "reportgen failed"; exit 1; }
flags=(--headless --no-sandbox --disable-gpu --disable-background-networking
       --disable-component-update --no-first-run --user-data-dir="$work/profile"
       --window-size=1280,1800)
fail=0
dom=$(timeout 120 "$browser" "${flags[@]}" --dump-dom "file://$html" 2>/dev/null)
want=$(grep -o '<article class="entry"' "$html" | wc -l)
got=$(grep -o '<article class="entry"' <<<"$dom" | wc -l)
[ "$want" -gt 0 ] && [ "$got" = "$want" ] || { echo "browser built $got of $want entries"; fail=1; }
grep -q '<input id="filter"' <<<"$dom" || { echo "no filter box in the DOM"; fail=1; }
png="$artifacts/report-$(basename "$model" .qvm).png"
rm -f "$png"
timeout 120 "$browser" "${flags[@]}" --screenshot="$png" "file://$html" >/dev/null 2>&1
if [ -s "$png" ]; then
  read -r w h colours <<<"$(identify -format '%w %h %k' "$png")"
  [ "$w" = 1280 ] && [ "$h" = 1800 ] || { echo "screenshot is ${w}x${h}"; fail=1; }
  # A blank or unstyled page has a handful of colours; text and the diagram many.
  [ "$colours" -gt 50 ] || { echo "screenshot looks empty ($colours colours)"; fail=1; }
  # The header band is drawn in its colour (36,64,92) across the top.
  top=$(convert "$png" -crop 1x1+5+5 -format '%[pixel:p{0,0}]' info:)
  [ "$top" = "srgb(36,64,92)" ] || { echo "header colour is $top"; fail=1; }
else
  echo "no screenshot"; fail=1
fi
exit $fail
