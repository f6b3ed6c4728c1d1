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

# Throwaway database servers for the tests labelled "live", stopped again on any
# exit. Servers already running in the same folder are used and left running.
# Under CI=true a server that does not start fails the run; elsewhere the live
# tests that need it are skipped.
export QV_SERVICES_DIR="${QV_SERVICES_DIR:-$PWD/build/$preset/services}"
if scripts/services.sh status > /dev/null 2>&1; then
  echo "test: using the database servers already running in $QV_SERVICES_DIR"
else
  trap 'scripts/services.sh stop || true' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  if ! scripts/services.sh start; then
    if [ "${CI:-}" = "true" ]; then
      echo "test: database servers did not start" >&2
      exit 1
    fi
    echo "test: some database servers did not start; their live tests are skipped" >&2
  fi
fi

ctest --test-dir "build/$preset" --output-on-failure -j "$(nproc)"
