#!/usr/bin/env bash
# Installs what is needed, cross-builds the Windows app and its tests into
# ./build-windows-tests (or $HALCYNE_WINDOWS_BUILD_DIR), and runs the Windows checks
# under Wine on a virtual X display: the unit tests, and the app's start-up check.
# Extra arguments go to ctest.
#
# As in the Linux tests, the build points the update check at a closed port on this
# machine, so no check reaches out to the maker's web site.
set -euo pipefail
cd "$(dirname "$0")/.."
export HALCYNE_WINDOWS_BUILD_DIR="${HALCYNE_WINDOWS_BUILD_DIR:-build-windows-tests}"
export HALCYNE_CMAKE_ARGS="-DHALCYNE_SITE_URL=http://127.0.0.1:9 ${HALCYNE_CMAKE_ARGS:-}"
bash scripts/build-windows.sh HalcyneVeyra_Standalone HalcyneTests
cd "$HALCYNE_WINDOWS_BUILD_DIR"
# Verbose: each Windows check is one long run, whose lines show as they come.
# The two shards of the unit tests run side by side.
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --verbose --parallel 2 -L windows "$@"
