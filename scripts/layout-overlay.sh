#!/usr/bin/env bash
# Writes the skin pictures with the layout's rectangles and knob circles outlined
# (default folder: build/layout-overlay). Usage: scripts/layout-overlay.sh [out-dir]
set -euo pipefail
exec python3 "$(dirname "$0")/layout-overlay.py" "$@"
