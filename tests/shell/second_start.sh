#!/usr/bin/env bash
# Starts quorvane, then starts it a second time with a model file: the second
# start must hand the file to the first and end, and the first must open it.
set -euo pipefail
program="$1"
example="$2"
tmp=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -m 700 "$tmp/run"
export QT_QPA_PLATFORM=offscreen QUORVANE_NO_SPLASH=1 XDG_RUNTIME_DIR="$tmp/run" \
  QUORVANE_CONFIG_DIR="$tmp/cfg" QUORVANE_USER_DATA_DIR="$tmp/data"
mkdir -p "$tmp/cfg"
cp "$example" "$tmp/handed over.qvm"
chmod u+w "$tmp/handed over.qvm"

"$program" &
pid=$!
for _ in $(seq 1 100); do
  [ -S "$tmp/run/quorvane-instance" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "first quorvane ended on its own"; exit 1; }
  sleep 0.1
done
[ -S "$tmp/run/quorvane-instance" ] || { echo "first quorvane does not listen"; exit 1; }
perms=$(stat -c %a "$tmp/run/quorvane-instance")
case "$perms" in
  700|600) ;;
  *) echo "instance socket open to others: $perms"; exit 1 ;;
esac

# The second start must end by itself, quickly, and successfully.
timeout 20 "$program" "$tmp/handed over.qvm" || { echo "second start failed: $?"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "first quorvane ended"; exit 1; }

sleep 1
kill -TERM "$pid"
wait "$pid"
pid=""
grep -q "^N0=$tmp/handed over.qvm$" "$tmp/cfg/Config.ini" || {
  echo "the handed-over model was not open at shut-down"
  cat "$tmp/cfg/Config.ini"
  exit 1
}
echo "second start handed its file over"
