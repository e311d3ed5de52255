#!/usr/bin/env bash
# Instructions per 512-frame block that each stage of the layer engine costs,
# counted by callgrind (exact and unaffected by other load on the machine).
# Small stages that the compiler inlines count under LayerEngine::renderChunk.
# Usage: bench/stage-costs.sh [path/to/HalcyneBench] [Default|Heaviest]
# Build the benchmark first:
#   HALCYNE_CMAKE_ARGS=-DHALCYNE_BUILD_BENCHMARKS=ON bash scripts/build.sh HalcyneBench
set -euo pipefail
bench="${1:-build/bench/HalcyneBench}"
scenario="${2:-Default}"
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='LayerEngine::process*' \
    "$bench" --benchmark_filter="BM_Shipped_${scenario}" >/dev/null 2>&1

# The number of blocks is the number of calls of LayerEngine::process.
blocks="$(callgrind_annotate --tree=caller --inclusive=yes "$out" 2>/dev/null | grep -E '< .*renderProgram<LayerEngine>' \
    | head -n 1 | sed -E 's/.*\(([0-9,]+)x\).*/\1/' | tr -d ,)"

echo "$scenario: instructions per block ($blocks blocks), by function"
callgrind_annotate --inclusive=no "$out" 2>/dev/null \
    | grep -E '(LayerEngine|LaneMath|PitchLayer)::' \
    | awk -v blocks="$blocks" '{ gsub(",", "", $1); name = $0; sub(/^[^:]*:/, "", name); sub(/\(.*/, "", name);
                                 total += $1; printf "%10d  %s\n", $1 / blocks, name }
                               END { printf "%10d  total of the engine'"'"'s own functions\n", total / blocks }'
