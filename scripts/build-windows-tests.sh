#!/usr/bin/env bash
# Installs what is needed and cross-builds the Windows app and its tests as
# scripts/test-windows.sh runs them, into ./build-windows-tests (or
# $HALCYNE_WINDOWS_BUILD_DIR), without running them.
#
# As in the Linux tests, the build points the update check at a closed port on this
# machine, so no check reaches out to the maker's web site.
set -euo pipefail
cd "$(dirname "$0")/.."
export HALCYNE_WINDOWS_BUILD_DIR="${HALCYNE_WINDOWS_BUILD_DIR:-build-windows-tests}"
export HALCYNE_CMAKE_ARGS="-DHALCYNE_SITE_URL=http://127.0.0.1:9 ${HALCYNE_CMAKE_ARGS:-}"
bash scripts/build-windows.sh HalcyneVeyra_Standalone HalcyneTests
