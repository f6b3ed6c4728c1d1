#!/usr/bin/env bash
# Starts quorvane without a display, asks it to close, and checks that it read and
# wrote its settings in a private configuration folder.
set -euo pipefail
program="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run"
export QT_QPA_PLATFORM=offscreen QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data" \
  QUORVANE_NO_SPLASH=1 XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$tmp/cfg"
printf '[EDITOR]\ngridsizex=37\n[RECENT]\nN0=%s\n' "$tmp/gone.qvm" > "$tmp/cfg/Config.ini"

"$program" &
pid=$!
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || { echo "quorvane ended on its own"; exit 1; }
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"

ini="$tmp/cfg/Config.ini"
grep -q '^version=7.4.0$' "$ini" || { echo "settings version not written"; cat "$ini"; exit 1; }
grep -q '^gridsizex=37$' "$ini" || { echo "stored option lost"; exit 1; }
if grep -q 'gone.qvm' "$ini"; then echo "recent entry of a missing file kept"; exit 1; fi
[ -f "$tmp/cfg/Folders.ini" ] || { echo "Folders.ini not written"; exit 1; }
[ -d "$tmp/data/Model" ] || { echo "model folder not created on first run"; exit 1; }
echo "quorvane started, closed and stored its settings"
