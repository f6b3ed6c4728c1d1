#!/usr/bin/env bash
# The screenshot of the software-centre metadata, taken from the program itself:
# quorvane on a private X server with an example model open, settings in a
# throwaway folder.
#   packaging/screenshot.sh QUORVANE MODEL.qvm OUT.png
set -euo pipefail
width=1280
height=720

if [ "${1:-}" != --on-display ]; then
  program=$(realpath "$1")
  model=$(realpath "$2")
  out=$(realpath -m "$3")
  mkdir -p "$(dirname "$out")"
  exec xvfb-run --auto-servernum --server-args="-screen 0 ${width}x${height}x24" \
    "$0" --on-display "$program" "$model" "$out"
fi

program=$2
model=$3
out=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A private runtime folder, too: a quorvane already running elsewhere would
# otherwise be handed the model, and this one would end at once.
mkdir -m 700 "$tmp/run"
export QUORVANE_CONFIG_DIR="$tmp/config" QUORVANE_USER_DATA_DIR="$tmp/data" QUORVANE_NO_SPLASH=1 \
  XDG_RUNTIME_DIR="$tmp/run"
export QT_QPA_PLATFORM=xcb

"$program" "$model" > "$tmp/program.log" 2>&1 &
pid=$!
stop() {
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}
window=$(timeout 120 xdotool search --sync --onlyvisible --name "$(basename "$model" .qvm)" | head -n 1) || {
  stop
  echo "screenshot: no window of $program appeared" >&2
  cat "$tmp/program.log" >&2
  exit 1
}
# There is no window manager to maximise the window, so it is placed here.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" "$width" "$height"
# Fitted into the window the tables are too small to show their columns: back
# to 100%, then a few steps out.
sleep 1
xdotool windowfocus "$window"
xdotool key --window "$window" --delay 300 shift+F10 ctrl+u ctrl+u ctrl+u ctrl+u
# Time to lay out and draw at the new size.
sleep 3
import -window root "$tmp/shot.png"
stop
mv "$tmp/shot.png" "$out"
