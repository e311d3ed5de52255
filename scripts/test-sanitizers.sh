#!/usr/bin/env bash
# Builds the test binary with AddressSanitizer and UndefinedBehaviorSanitizer
# into its own build folder and runs every test but the end-to-end ones under
# them, then a small probe of quitting during update checks under
# ThreadSanitizer. Any report fails the run: UBSan does not recover, ASan and
# TSan halt at the first error. Extra arguments go to the first ctest;
# $HALCYNE_JOBS compile jobs run at once (default: one per core).
#
# The stand-alone app is not built here, so neither are the App tests that start
# it: they are left to the normal test run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir="${HALCYNE_SANITIZER_BUILD_DIR:-build-sanitizers}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
export CCACHE_NOHASHDIR=true
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# JUCE loads libXcursor with dlopen and unloads it at exit, after which the
# cursor caches that the library still holds look leaked to LeakSanitizer (with
# no symbols to tell where from). Linking it keeps it loaded to the end, so
# those blocks stay reachable; real leaks are still reported.
keep_loaded="-Wl,--no-as-needed -lXcursor -Wl,--as-needed"
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# A build type of its own, at -O1 as AddressSanitizer advises, where the release
# build has -O3: it compiles in two thirds of the time and the tests run as fast.
cmake -S . -B "$build_dir" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Sanitize \
    "-DCMAKE_C_FLAGS_SANITIZE=-O1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_SANITIZE=-O1 -DNDEBUG" \
    -DHALCYNE_SITE_URL=http://127.0.0.1:9 \
    -DHALCYNE_TESTS_BUILD_APP=OFF \
    "-DCMAKE_C_FLAGS=$sanitize" \
    "-DCMAKE_CXX_FLAGS=$sanitize" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined $keep_loaded" > /dev/null
bash scripts/with-progress.sh cmake --build "$build_dir" --parallel "${HALCYNE_JOBS:-$(nproc)}" --target HalcyneTests

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build_dir"
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --parallel "$(nproc)" -LE e2e "$@"

# ThreadSanitizer for quitting while update checks run. AddressSanitizer cannot
# see a worker racing JUCE's shut-down, and a ThreadSanitizer build of the whole
# app would cost as much again as the pass above, so a small windowless probe
# (tests/shutdown) that compiles only juce_core, juce_events and the update check
# runs JUCE's start-up and shut-down under it instead.
cd "$(dirname "$(readlink -f "$0")")/.."
tsan_dir="${HALCYNE_TSAN_BUILD_DIR:-build-tsan}"
tsan_settings=(-DCMAKE_BUILD_TYPE=Release -DHALCYNE_SITE_URL=http://127.0.0.1:9
               -DHALCYNE_BUILD_TESTS=OFF -DHALCYNE_BUILD_SHUTDOWN_PROBE=ON
               "-DCMAKE_C_FLAGS=-fsanitize=thread -g" "-DCMAKE_CXX_FLAGS=-fsanitize=thread -g"
               -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread)
if [ ! -f "$tsan_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then tsan_settings+=(-G Ninja); fi
cmake -S . -B "$tsan_dir" "${tsan_settings[@]}" > /dev/null
bash scripts/with-progress.sh cmake --build "$tsan_dir" --parallel "${HALCYNE_JOBS:-$(nproc)}" --target HalcyneShutdownProbe
export TSAN_OPTIONS="halt_on_error=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
cd "$tsan_dir"
ctest --output-on-failure -R '^shutdown\.'
