#!/usr/bin/env bash
# Installs what is needed, builds the stand-alone app and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh HalcyneVeyra_Standalone
build_dir="${HALCYNE_BUILD_DIR:-build}"
exec "$build_dir/HalcyneVeyra_artefacts/Release/Standalone/Halcyne Veyra" "$@"
