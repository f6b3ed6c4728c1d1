#!/usr/bin/env bash
# quorvane-cli render: the output's extension picks the format, and every file
# is read back by an independent decoder at the size of the PNG.
set -u
cli=$1
model=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
"$cli" render "$model" --zoom 50 -o "$out/page.png" || { echo "png failed"; exit 1; }
size=$(identify -format '%w %h' "$out/page.png") || { echo "png unreadable"; exit 1; }
read -r w h <<<"$size"
[ "$w" -gt 0 ] && [ "$h" -gt 0 ] || { echo "empty png"; exit 1; }
for ext in jpg bmp gif; do
  "$cli" render "$model" --zoom 50 -o "$out/page.$ext" || { echo "$ext failed"; fail=1; continue; }
  got=$(identify -format '%m %w %h' "$out/page.$ext" | sed 's/^BMP3/BMP/')
  want="$(echo "$ext" | sed 's/jpg/JPEG/;s/bmp/BMP/;s/gif/GIF/') $w $h"
  [ "$got" = "$want" ] || { echo "$ext: got '$got', want '$want'"; fail=1; }
done
"$cli" render "$model" --zoom 50 -o "$out/page.svg" || { echo "svg failed"; fail=1; }
xmllint --noout "$out/page.svg" || { echo "svg is not XML"; fail=1; }
grep -q "viewBox=\"0 0 $w $h\"" "$out/page.svg" || { echo "svg viewBox is not $w x $h"; fail=1; }
"$cli" render "$model" --zoom 50 -o "$out/page.pdf" || { echo "pdf failed"; fail=1; }
pages=$(pdfinfo "$out/page.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = "1" ] || { echo "pdf has '$pages' pages"; fail=1; }
# The vector page rasterised at 96 dpi is the picture's size (points rounded).
pdftoppm -r 96 -png -singlefile "$out/page.pdf" "$out/raster" || { echo "pdftoppm failed"; fail=1; }
read -r pw ph <<<"$(identify -format '%w %h' "$out/raster.png")"
if [ $((pw - w)) -lt -2 ] || [ $((pw - w)) -gt 2 ] || [ $((ph - h)) -lt -2 ] || [ $((ph - h)) -gt 2 ]; then
  echo "pdf page is ${pw}x${ph}, picture ${w}x${h}"; fail=1
fi
# Unknown extensions and pictures too large are errors with a message, no file.
if "$cli" render "$model" -o "$out/page.wmf" 2>"$out/err"; then echo "wmf accepted"; fail=1; fi
grep -q "Unknown picture format" "$out/err" || { echo "no message for .wmf"; fail=1; }
[ ! -e "$out/page.wmf" ] || { echo "wmf written"; fail=1; }
# The model is taller than 3,300 units: at 1000 % a side passes 32,767 pixels.
if "$cli" render "$model" --zoom 1000 -o "$out/huge.png" 2>"$out/err"; then
  echo "huge picture accepted"; fail=1
fi
grep -q "Error saving image. The final output image might be too large" "$out/err" ||
  { echo "too-large message missing: $(cat "$out/err")"; fail=1; }
[ ! -e "$out/huge.png" ] || { echo "half-written huge picture"; fail=1; }
exit $fail
