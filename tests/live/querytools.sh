#!/usr/bin/env bash
# querytools.sh KIND TEST_BINARY
# The SQL tool's cases on one live server (pg, my or fb): a batch with rows,
# an update and an error, cancelling on close, rows shown while they arrive.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/live/lib.sh
. "$here/lib.sh"
[ $# -eq 2 ] || { echo "usage: $0 KIND TEST_BINARY" >&2; exit 2; }
kind="$1"
live_connect "$kind"
QT_QPA_PLATFORM=offscreen exec "$2" --gtest_filter="Live/*/${kind}"
