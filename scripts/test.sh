#!/usr/bin/env bash
# Installs what is missing, builds the asan configuration (debug, warnings are
# errors, AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test
# through ctest.
#   QV_TEST_PRESET=dev scripts/test.sh   the same without the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${QV_TEST_PRESET:-asan}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

scripts/setup-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --test-dir "build/$preset" --output-on-failure -j "$(nproc)"
