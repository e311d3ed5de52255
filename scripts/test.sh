#!/usr/bin/env bash
# Installs what is needed, builds the app and the tests, and runs every test
# under a virtual X display. Extra arguments go to ctest (for example -L e2e).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh HalcyneVeyra_Standalone HalcyneTests halcyne_jack_probe
build_dir="${HALCYNE_BUILD_DIR:-build}"
cd "$build_dir"
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
