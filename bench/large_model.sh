#!/usr/bin/env bash
# The large-model figures in one run: undo steps, drag and zoom frames on
# generated models, and whole-process load and save of the 10,000-table file
# against "xmllint --noout" on a well-formed copy of the same bytes.
#
#   bench/large_model.sh [TABLES]          default 10000
#
# QV_BENCH_BIN=DIR runs the programs of DIR instead of building them (for a
# before-and-after comparison with saved binaries).
# Builds preset "bench" (Release). Element names of a model file may hold
# blanks and other characters xmllint rejects: the copy has each of them
# replaced by "_", so it keeps its size. Times are the processor time (user + system) of the
# process, means of hyperfine runs, since wall time on a busy machine says
# more about its other work; the benchmarks' figures are their cpu_time.
# Peak memory is the maximum resident size that /usr/bin/time reports.
set -euo pipefail
cd "$(dirname "$0")/.."

tables="${1:-10000}"
out=build/bench
work="$out/large_model"
mkdir -p "$work"
bin="${QV_BENCH_BIN:-}"
if [[ -z "$bin" ]]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target bench_model bench_designer quorvane-cli -- -j2 >/dev/null
  bin="$out/bin"
fi
command -v xmllint >/dev/null || { echo "large_model: xmllint missing (libxml2-utils)" >&2; exit 2; }

model="$work/model_$tables.qvm"
plain="$work/model_${tables}_wellformed.xml"
if [[ ! -f "$model" ]]; then
  "$bin/bench_model" --write-model="$model" --tables="$tables" >/dev/null 2>&1
fi
perl -pe 's{<(/?)([^<>?/][^<>]*?)(/?)>}{my ($e, $t, $c) = ($1, $2, $3); $t =~ s/[^A-Za-z0-9_.-]/_/g; $t =~ s/^[0-9.-]/_/; "<$e$t$c>"}ge' \
  "$model" >"$plain"
[[ $(stat -c %s "$model") == $(stat -c %s "$plain") ]] || { echo "large_model: copy differs in size" >&2; exit 1; }
bytes=$(stat -c %s "$model")

cli="$bin/quorvane-cli"
# Mean processor time (user + system) of a command in seconds.
mean_s() {
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs "${RUNS:-5}" --export-csv "$work/t.csv" "$1" >/dev/null 2>&1
    awk -F, 'NR == 2 { print $5 + $6 }' "$work/t.csv"
  else
    local total=0
    for _ in 1 2 3; do
      s=$( { /usr/bin/time -f "%U %S" bash -c "$1" >/dev/null 2>/dev/null; } 2>&1 | tail -n 1)
      total=$(awk -v a="$total" -v b="$s" 'BEGIN { split(b, t, " "); print a + t[1] + t[2] }')
    done
    awk -v t="$total" 'BEGIN { print t / 3 }'
  fi
}
peak_mb() {
  /usr/bin/time -v bash -c "$1" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { print $2 / 1024 }'
}

xmllint_s=$(mean_s "xmllint --noout $plain")
check_s=$(mean_s "$cli check $model")
resave_s=$(mean_s "$cli resave $model -o $work/resaved.qvm")
check_mb=$(peak_mb "$cli check $model")
resave_mb=$(peak_mb "$cli resave $model -o $work/resaved.qvm")
xmllint_mb=$(peak_mb "xmllint --noout $plain")

# Undo steps and designer frames (Google Benchmark, real time in ms).
"$bin/bench_model" --tables=2000,"$tables" --benchmark_filter='BM_UndoStep|BM_RedoStep|BM_FreeModel|DeleteStep|EditStep|NamedStep' \
  --benchmark_format=csv 2>/dev/null >"$work/model.csv"
"$bin/bench_designer" --tables="$tables" \
  --benchmark_filter='BM_DragFirstStep|BM_ZoomStep' --benchmark_format=csv \
  2>/dev/null >"$work/designer.csv"
ms() { awk -F, -v n="\"$2/real_time\"" '$1 == n { printf "%.1f", $4 }' "$work/$1.csv"; }

printf '\nModel file: %s tables, %s bytes\n\n' "$tables" "$bytes"
printf '%-48s %12s\n' "work" "figure"
row() { printf '%-48s %12s\n' "$1" "$2"; }
row "undo step (save + restore), 2000 tables" "$(ms model BM_UndoStep/2000) ms"
row "undo step (save + restore), $tables tables" "$(ms model BM_UndoStep/$tables) ms"
row "undo + redo step, $tables tables" "$(ms model BM_RedoStep/$tables) ms"
for n in $(printf "%s\n" 2000 "$tables" | sort -nu); do
  row "table editor confirmed (step + update), $n tables" "$(ms model BM_EditStep/$n) ms"
  row "its undo step alone (named), $n tables" "$(ms model BM_NamedStep/$n) ms"
  row "undo of that edit, $n tables" "$(ms model BM_UndoEditStep/$n) ms"
  row "redo of that edit, $n tables" "$(ms model BM_RedoEditStep/$n) ms"
done
row "delete one table (named step), $tables tables" "$(ms model BM_DeleteStep/$tables) ms"
row "first delete after opening, $tables tables" "$(ms model BM_FirstDeleteStep/$tables) ms"
row "undo of that delete, $tables tables" "$(ms model BM_UndoDeleteStep/$tables) ms"
row "freeing a loaded model, $tables tables" "$(ms model BM_FreeModel/$tables) ms"
row "first drag step, $tables tables, 100 %" "$(ms designer BM_DragFirstStep/$tables/100) ms"
row "zoom step, $tables tables, 100 % <-> 90 %" "$(ms designer BM_ZoomStep/$tables/100) ms"
row "zoom step, $tables tables, fit" "$(ms designer BM_ZoomStep/$tables/fit) ms"
awk -v x="$xmllint_s" -v c="$check_s" -v r="$resave_s" -v cm="$check_mb" -v rm="$resave_mb" \
  -v xm="$xmllint_mb" 'BEGIN {
  printf "%-48s %9.2f s\n", "xmllint --noout (well-formed copy)", x
  printf "%-48s %9.2f s = %.2f x xmllint (goal < 1)\n", "quorvane-cli check", c, c / x
  printf "%-48s %9.2f s = %.2f x xmllint (goal < 1.5)\n", "quorvane-cli resave", r, r / x
  printf "%-48s %9.0f MB (xmllint %.0f MB; goal < 600)\n", "peak memory of check", cm, xm
  printf "%-48s %9.0f MB\n", "peak memory of resave", rm
}'
