#!/usr/bin/env bash
# Regenerates the five skin pictures in resources/ from the Python sources in
# this folder and the knob circles and component rectangles of resources/layout.json.
# Usage: bash resources/art/render.sh [picture.png ...]   (no argument: all five)
#
# The build uses the committed PNGs; these tools are only needed to redraw them.
# Debian packages (not part of scripts/install-deps.sh):
#   python3 python3-numpy python3-pil python3-cairo
#   fonts-dejavu-core (DejaVu Sans, DejaVu Sans Condensed) fonts-noto-core (Noto Sans)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
render_packages=(python3 python3-numpy python3-pil python3-cairo fonts-dejavu-core fonts-noto-core)
if ! dpkg -s "${render_packages[@]}" >/dev/null 2>&1; then
    echo "missing packages; install with: apt-get install ${render_packages[*]}" >&2
    exit 1
fi
# The Debian python3 sees the Debian numpy, Pillow and cairo modules.
export PYTHONDONTWRITEBYTECODE=1
exec /usr/bin/python3 "$here/render_all.py" "$@"
