#!/usr/bin/env bash
# Installs what is needed, builds the stand-alone app and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export HALCYNE_BUILD_DIR="${HALCYNE_BUILD_DIR:-build-app}"
bash scripts/build.sh HalcyneVeyra_Standalone
exec "$HALCYNE_BUILD_DIR/HalcyneVeyra_artefacts/Release/Standalone/Halcyne Veyra" "$@"
