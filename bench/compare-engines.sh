#!/usr/bin/env bash
# Times two builds of the layer engine against each other on one pinned core.
#
# Usage: bench/compare-engines.sh [options] BASE_REV [NEW_REV]
#   NEW_REV defaults to the working tree (also written "worktree").
#   -r ROUNDS   rounds per run (default 151)
#   -n RUNS     runs per scenario, each a fresh process (default 3)
#   -c CPU      the core to pin to (default 2)
#   -s LIST     scenarios, comma-separated (default default48,default96,heaviest)
#   -k DIR      build in DIR and keep it (default: a temporary folder)
#
# Each revision's engine sources (processor/engine/, or the engine files of
# processor/ before the engine had its own folder) are built with today's
# compiler flags into loadable modules at three code placements. A third build,
# "control", is the base revision's code again at three other placements: its
# ratio shows what placement and noise alone do. See bench/race/EngineRace.cpp
# for how a round runs. Prints one line per run and build: the median ratio of
# its time to the base's, a 95 % interval of that median, and the quartiles.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=151 runs=3 cpu=2 scenario_list=default48,default96,heaviest keep=""
while getopts "r:n:c:s:k:" opt; do
    case "$opt" in
        r) rounds="$OPTARG" ;;
        n) runs="$OPTARG" ;;
        c) cpu="$OPTARG" ;;
        s) scenario_list="$OPTARG" ;;
        k) keep="$OPTARG" ;;
        *) sed -n '2,18p' "$0" >&2; exit 1 ;;
    esac
done
shift $((OPTIND - 1))
[ "$#" -ge 1 ] || { sed -n '2,18p' "$0" >&2; exit 1; }
base_rev="$1"
new_rev="${2:-worktree}"

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    work="$(cd "$keep" && pwd)"
    rm -rf "$work/src"
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/halcyne-race.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
fi

# Writes the engine's headers and sources of a revision into a folder of its own.
extract_engine() {
    local rev="$1" dest="$2"
    mkdir -p "$dest"
    if [ "$rev" = worktree ]; then
        cp processor/engine/*.h processor/engine/*.cpp "$dest/"
    elif git cat-file -e "$rev:processor/engine/LayerEngine.h" 2>/dev/null; then
        git archive "$rev" processor/engine | tar -x -C "$dest" --strip-components=2
    else
        git archive "$rev" processor | tar -x -C "$dest" --strip-components=1 \
            --wildcards 'processor/LayerEngine.*' 'processor/PitchLayer.*' 'processor/LaneMath.*'
    fi
}
extract_engine "$base_rev" "$work/src/base"
extract_engine "$new_rev" "$work/src/new"

modules=()
for pad in 0 592 1328; do
    modules+=("base_$pad=base/$pad" "new_$pad=new/$pad")
done
for pad in 208 976 1744; do
    modules+=("control_$pad=base/$pad")
done
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S bench/race -B "$work/build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    "-DHALCYNE_RACE_SOURCES=base=$work/src/base;new=$work/src/new" \
    "-DHALCYNE_RACE_MODULES=$(IFS=';'; echo "${modules[*]}")" >/dev/null
cmake --build "$work/build" --parallel 4 >/dev/null

list() { local prefix="$1" pads="$2" out="" pad; for pad in $pads; do out+="${out:+,}$work/build/${prefix}_$pad.so"; done; echo "$out"; }
echo "base: $base_rev   new: $new_rev   rounds: $rounds   core: $cpu   load: $(cut -d' ' -f1-3 /proc/loadavg)"
first=1
for scenario in ${scenario_list//,/ }; do
    for run in $(seq 1 "$runs"); do
        taskset -c "$cpu" "$work/build/EngineRace" --scenario "$scenario" --rounds "$rounds" \
            --build "base=$(list base "0 592 1328")" \
            --build "new=$(list new "0 592 1328")" \
            --build "control=$(list control "208 976 1744")" \
            | if [ "$first" = 1 ]; then sed "s/^scenario/run\tscenario/; 2,\$s/^/$run\t/"; else tail -n +2 | sed "s/^/$run\t/"; fi
        first=0
    done
done | column -t
