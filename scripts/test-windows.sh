#!/usr/bin/env bash
# Installs what is needed, cross-builds the Windows app and its tests into
# ./build-windows-tests (or $HALCYNE_WINDOWS_BUILD_DIR, see scripts/build-windows-tests.sh),
# and runs the Windows checks under Wine on a virtual X display: the unit tests,
# and the app's start-up check. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows-tests.sh
cd "${HALCYNE_WINDOWS_BUILD_DIR:-build-windows-tests}"
# Verbose: each Windows check is one long run, whose lines show as they come.
# The two shards of the unit tests run side by side.
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --verbose --parallel 2 -L windows "$@"
