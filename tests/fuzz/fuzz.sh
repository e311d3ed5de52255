#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ with clang, libFuzzer, AddressSanitizer
# and UBSan from Debian, and fuzzes one when named:
#
#     bash tests/fuzz/fuzz.sh                      builds them all
#     bash tests/fuzz/fuzz.sh SettingsText 1800    fuzzes SettingsText for 1800 s
#
# A run starts from tests/fuzz/corpus/NAME and keeps what it adds in
# build-fuzz/corpus/NAME; an input that fails lands in build-fuzz/findings/NAME.
# Copy what should stay into tests/fuzz/corpus/NAME: the tests replay it on every
# run. CI never builds or runs this. $HALCYNE_JOBS sets the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/../.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
packages=(clang-14 libclang-rt-14-dev cmake ninja-build pkg-config libexpat1-dev juce-modules-source)
if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${packages[@]}"
fi

build_dir="${HALCYNE_FUZZ_BUILD_DIR:-build-fuzz}"
cmake -S tests/fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 > /dev/null
cmake --build "$build_dir" --parallel "${HALCYNE_JOBS:-4}"

if [ "$#" -eq 0 ]; then
    exit 0
fi

target="$1"
seconds="${2:-60}"
work_corpus="$build_dir/corpus/$target"
findings="$build_dir/findings/$target"
mkdir -p "$work_corpus" "$findings"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# A text is read at most once per input, in milliseconds: ten seconds means a
# hang, with room for a machine that is busy with other work.
"$build_dir/${target}Fuzzer" "$work_corpus" "tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -dict=tests/fuzz/xml.dict -artifact_prefix="$findings/" -print_final_stats=1
