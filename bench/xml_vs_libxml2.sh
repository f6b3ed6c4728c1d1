#!/usr/bin/env bash
# Our XML reader and writer against libxml2 on the same generated model file.
#
#   bench/xml_vs_libxml2.sh [MEGABYTES]      default 30
#
# Builds preset "bench" (Release), writes the sample to build/bench/xml_sample.xml,
# times "xmllint --noout FILE" (libxml2-utils; hyperfine when present, else
# /usr/bin/time), runs bench_xml on the same file and prints both side by side.
# Goals: LoadFromFile at least as fast as xmllint; GetXML at least twice as fast
# as SetXML. Exits 1 when a goal is missed. MB here are 10^6 bytes of the file.
set -euo pipefail
cd "$(dirname "$0")/.."

mb="${1:-30}"
out=build/bench
sample="$out/xml_sample.xml"
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_xml -- -j2
"$out/bin/bench_xml" --write-sample="$sample" --sample-mb="$mb"
bytes=$(stat -c %s "$sample")
command -v xmllint >/dev/null || { echo "xml_vs_libxml2: xmllint missing (libxml2-utils)" >&2; exit 2; }

# xmllint: mean wall time in seconds.
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 2 --runs 10 --export-csv "$out/xmllint.csv" \
    "xmllint --noout $sample" >&2
  xmllint_s=$(awk -F, 'NR == 2 { print $2 }' "$out/xmllint.csv")
  how="hyperfine, mean of 10"
else
  total=0
  for _ in 1 2 3 4 5; do
    s=$( { /usr/bin/time -f %e xmllint --noout "$sample"; } 2>&1 | tail -n 1)
    total=$(awk -v a="$total" -v b="$s" 'BEGIN { print a + b }')
  done
  xmllint_s=$(awk -v t="$total" 'BEGIN { print t / 5 }')
  how="/usr/bin/time, mean of 5"
fi

# bench_xml: median of 3 repetitions, real time in ms.
"$out/bin/bench_xml" --sample="$sample" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv >"$out/bench_xml.csv"
ms() { awk -F, -v n="\"BM_$1/real_time_median\"" '$1 == n { print $3 }' "$out/bench_xml.csv"; }
load=$(ms LoadFromFile)
setxml=$(ms SetXML)
getxml=$(ms GetXML)
save=$(ms SaveToFile)
decode=$(ms DecodeFileText)
xmllint_ms=$(awk -v s="$xmllint_s" 'BEGIN { print s * 1000 }')

echo
echo "File $sample: $bytes bytes"
awk -v b="$bytes" -v x="$xmllint_ms" -v how="$how" -v l="$load" -v s="$setxml" \
  -v g="$getxml" -v v="$save" -v d="$decode" 'BEGIN {
  printf "%-42s %10s %10s\n", "", "ms", "MB/s"
  row("xmllint --noout (" how ")", x)
  row("LoadFromFile (read+decode+parse)", l)
  row("  DecodeFileText alone", d)
  row("SetXML (parse, fresh document)", s)
  row("GetXML (write to string)", g)
  row("SaveToFile (atomic, UTF-8)", v)
  printf "\nLoadFromFile vs xmllint: %.2fx the speed (goal >= 1)\n", x / l
  printf "GetXML vs SetXML:        %.2fx the speed (goal >= 2)\n", s / g
  exit (x / l >= 1 && s / g >= 2) ? 0 : 1
}
function row(name, t) { printf "%-42s %10.1f %10.1f\n", name, t, b / 1e6 / (t / 1000) }'
