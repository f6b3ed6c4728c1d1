#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts quorvane.
# Arguments are passed on to the program (model files to open).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec build/release/bin/quorvane "$@"
