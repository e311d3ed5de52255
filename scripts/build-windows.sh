#!/usr/bin/env bash
# Installs what is needed and cross-builds the stand-alone app for 64-bit Windows
# into ./build-windows (or $HALCYNE_WINDOWS_BUILD_DIR): the result is
# build-windows/HalcyneVeyra_artefacts/Release/Standalone/Halcyne Veyra.exe.
# Extra arguments name other targets to build instead (HalcyneTests for the tests).
# Extra CMake settings come from $HALCYNE_CMAKE_ARGS; $HALCYNE_JOBS compile jobs
# run at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-windows-deps.sh
libs="$(bash scripts/build-windows-libs.sh)"
build_dir="${HALCYNE_WINDOWS_BUILD_DIR:-build-windows}"
# JUCE's CMake package sits in the host's multiarch folder, where a Windows build does not look.
juce_dir="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)")"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
export CCACHE_NOHASHDIR=true
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DHALCYNE_WINDOWS_LIBS="$libs" -DJUCE_DIR="$juce_dir" \
    ${HALCYNE_CMAKE_ARGS:-} > /dev/null
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then targets=(HalcyneVeyra_Standalone); fi
bash scripts/with-progress.sh cmake --build "$build_dir" --parallel "${HALCYNE_JOBS:-$(nproc)}" --target "${targets[@]}"
