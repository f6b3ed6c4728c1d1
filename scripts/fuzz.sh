#!/usr/bin/env bash
# Builds one libFuzzer target (preset "fuzz", clang) and runs it for a while.
#
#   scripts/fuzz.sh NAME SECONDS [extra libFuzzer flags...]
#   scripts/fuzz.sh fuzz_xml 600
#   scripts/fuzz.sh fuzz_ini 60 -max_len=8192
#   scripts/fuzz.sh fuzz_xml repro CRASH_FILE   replays one input (no fuzzing)
#
# NAME is a fuzz target (fuzz_xml, fuzz_ini, fuzz_schema_text, ...). The run works
# on a scratch corpus build/fuzz/corpus/NAME, seeded from the committed seeds in
# fuzz/corpus/<kind> (kind = NAME without "fuzz_", e.g. xml; a target without
# seeds starts empty). The scratch corpus is kept between runs, so later runs go
# on from what earlier ones found. Findings (crash-*, leak-*, timeout-*, oom-*)
# are written to build/fuzz/artifacts/NAME/.
#
# Exit status: 0 when the time ran out without a finding, non-zero otherwise.
# The last lines of libFuzzer's output (#runs, cov, ...) are the run's summary;
# the full log is build/fuzz/logs/NAME.log.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
name="$1"
seconds="$2"
shift 2

build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$name" -- -j2
binary="$build/bin/$name"
[ -x "$binary" ] || { echo "fuzz.sh: $binary was not built" >&2; exit 2; }

# A UBSan report is a finding, not a warning.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

if [ "$seconds" = repro ]; then
  [ $# -ge 1 ] || { echo "fuzz.sh: repro needs the input file" >&2; exit 2; }
  exec "$binary" "$@"
fi
case "$seconds" in
'' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a number" >&2; exit 2 ;;
esac

kind="${name#fuzz_}"
corpus="$build/corpus/$name"
artifacts="$build/artifacts/$name"
log="$build/logs/$name.log"
mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
if [ -d "fuzz/corpus/$kind" ]; then
  cp -n fuzz/corpus/"$kind"/* "$corpus"/ 2>/dev/null || true
fi

echo "fuzz.sh: $binary for ${seconds}s, corpus $corpus, log $log"
status=0
"$binary" "$corpus" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" >"$log" 2>&1 || status=$?

# The final status lines, and the report of a finding.
grep -E '^#[0-9]+[[:space:]]' "$log" | tail -n 1 || true
grep -E '^(Done [0-9]+ runs|stat::)' "$log" || true
if [ $status -ne 0 ]; then
  echo "fuzz.sh: $name found a problem (exit $status); report:" >&2
  grep -n -E -A40 '^==[0-9]+==ERROR|runtime error|fuzz_[a-z]+: ' "$log" | head -n 80 >&2 || true
  ls -1 "$artifacts" >&2
fi
exit $status
