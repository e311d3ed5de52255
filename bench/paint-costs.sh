#!/usr/bin/env bash
# Instructions that one editor frame or one animation tick costs, counted by callgrind
# (exact and unaffected by other load on the machine, unlike the timings).
# Usage: bench/paint-costs.sh [path/to/HalcyneBench] [labTick|labFrame|studioTick|studioFrame]
# Build the benchmark first:
#   HALCYNE_CMAKE_ARGS=-DHALCYNE_BUILD_BENCHMARKS=ON bash scripts/build.sh HalcyneBench
set -euo pipefail
bench="${1:-build/bench/HalcyneBench}"
case="${2:-labTick}"
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

# Only the frames and ticks themselves are counted: the editor's set-up and its first
# frame, which fills the picture caches, stay out.
xvfb-run -a valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect='*paintOneTick*' --toggle-collect='*paintOneFrame*' \
    "$bench" --benchmark_filter="^${case}/" --benchmark_min_time=0.2 >/dev/null 2>&1

report="$(callgrind_annotate --tree=calling --inclusive=yes "$out" 2>/dev/null)"
total="$(awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }' <<< "$report")"
# Each frame or tick paints the editor once.
frames="$(awk 'match($0, /=> .*Component::paintEntireComponent\(juce::Graphics&, bool\) \([0-9,]+x\)/) {
                   calls = substr($0, RSTART, RLENGTH); sub(/.*\(/, "", calls); gsub(/[x),]/, "", calls); print calls; exit }' <<< "$report")"
echo "$case: $((total / frames)) instructions per frame or tick ($frames counted)"
