#!/usr/bin/env bash
# Installs what is needed, builds the app and the tests, and runs every test
# under a virtual X display. Extra arguments go to ctest (for example -L e2e).
#
# The tests' build points the update check at a closed port on this machine, so
# no test ever reaches out to the maker's web site.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export HALCYNE_BUILD_DIR="${HALCYNE_BUILD_DIR:-build}"
export HALCYNE_CMAKE_ARGS="-DHALCYNE_SITE_URL=http://127.0.0.1:9 ${HALCYNE_CMAKE_ARGS:-}"
bash scripts/build.sh HalcyneVeyra_Standalone HalcyneTests halcyne_jack_probe
cd "$HALCYNE_BUILD_DIR"
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
