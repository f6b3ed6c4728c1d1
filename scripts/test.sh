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

# The reader tests load public sample schemas kept beside the project; say so
# now rather than after the build with dozens of failed tests.
samples="${QV_SAMPLES_DIR:-$PWD/../shared/samples}"
if [ ! -d "$samples" ]; then
  echo "test: the sample schemas are not in $samples; set QV_SAMPLES_DIR to their folder" >&2
  exit 2
fi
samples="$(cd "$samples" && pwd)"

scripts/setup-deps.sh
cmake --preset "$preset" -DQV_SAMPLES_DIR="$samples"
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
