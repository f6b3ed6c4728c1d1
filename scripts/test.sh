#!/usr/bin/env bash
# Installs what is missing, builds the dev configuration (warnings are errors)
# and runs every test through ctest.
#   QV_TEST_PRESET=asan scripts/test.sh   runs the same under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${QV_TEST_PRESET:-dev}"

scripts/setup-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --test-dir "build/$preset" --output-on-failure -j "$(nproc)"
