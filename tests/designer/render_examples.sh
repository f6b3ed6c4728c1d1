#!/usr/bin/env bash
# Renders page 0 of every example model through quorvane-cli and checks the
# command's failures: an unknown page is an error, a bad zoom a usage error.
set -u
cli=$1
examples=$2
out=$3
mkdir -p "$out"
fail=0
shopt -s nullglob
models=("$examples"/*.qvm)
if [ ${#models[@]} -eq 0 ]; then
  # No examples yet: a new empty model still gives a picture of the margin.
  "$cli" new --target POSTGRESQL9 -o "$out/empty.qvm" || { echo "new failed"; exit 1; }
  models=("$out/empty.qvm")
fi
for m in "${models[@]}"; do
  name=$(basename "$m" .qvm)
  png="$out/cli-$name.png"
  rm -f "$png"
  if ! "$cli" render "$m" --zoom 100 -o "$png"; then
    echo "render failed: $m"; fail=1; continue
  fi
  if [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "not a PNG: $png"; fail=1
  fi
done
# Width and height from the PNG header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print ($1*16777216+$2*65536+$3*256+$4) "x" ($5*16777216+$6*65536+$7*256+$8)}'; }
m=${models[0]}
name=$(basename "$m" .qvm)
if "$cli" render "$m" --zoom 50 -o "$out/cli-$name-50.png"; then
  full=$(png_size "$out/cli-$name.png"); half=$(png_size "$out/cli-$name-50.png")
  fw=${full%x*}; hw=${half%x*}
  # Half the zoom gives half the picture, give or take the rounding of scaling.
  if [ $((fw / 2 - hw)) -gt 1 ] || [ $((hw - fw / 2)) -gt 1 ]; then
    echo "zoom 50: width $hw, expected about half of $fw"; fail=1
  fi
else
  echo "render at zoom 50 failed"; fail=1
fi
"$cli" render "$m" --page 9999 -o "$out/none.png" 2>/dev/null
rc=$?
[ $rc -eq 1 ] || { echo "missing page: exit $rc, expected 1"; fail=1; }
[ -e "$out/none.png" ] && { echo "a picture was written for a missing page"; fail=1; }
"$cli" render "$m" --zoom abc -o "$out/bad.png" 2>/dev/null
rc=$?
[ $rc -eq 2 ] || { echo "bad zoom: exit $rc, expected 2"; fail=1; }
exit $fail
