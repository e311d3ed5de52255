#!/usr/bin/env bash
# Configures and builds into ./build (or $HALCYNE_BUILD_DIR). Extra arguments
# name the targets to build; without them everything is built. Extra CMake
# settings come from $HALCYNE_CMAKE_ARGS; $HALCYNE_JOBS compile jobs run at once
# (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${HALCYNE_BUILD_DIR:-build}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
export CCACHE_NOHASHDIR=true
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release ${HALCYNE_CMAKE_ARGS:-} > /dev/null
jobs="${HALCYNE_JOBS:-$(nproc)}"
if [ "$#" -gt 0 ]; then
    bash scripts/with-progress.sh cmake --build "$build_dir" --parallel "$jobs" --target "$@"
else
    bash scripts/with-progress.sh cmake --build "$build_dir" --parallel "$jobs"
fi
