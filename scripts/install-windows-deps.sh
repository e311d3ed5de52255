#!/usr/bin/env bash
# Installs the Debian packages that the Windows build and its checks under Wine
# need: the mingw-w64 cross compilers, zlib for Windows, Wine, and Debian's
# source packages of libpng, libjpeg-turbo and expat (Debian has no Windows
# builds of those, so they are cross-built from source).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Under CI, dpkg skips syncing each file it unpacks, a third of the install's time:
# a crash half-way there only means another run.
dpkg_options=()
if [ "${CI:-}" = true ]; then dpkg_options=(-o Dpkg::Options::=--force-unsafe-io); fi
packages=(
    cmake ninja-build ccache pkg-config dpkg-dev
    juce-modules-source juce-tools
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    libgtest-dev libgmock-dev
    wine wine64
    xvfb xauth xdotool x11-utils imagemagick
    python3
)
# apt-get source needs source package lists, which a plain Debian image leaves out.
sources_list=/etc/apt/sources.list.d/halcyne-deb-src.sources
need_update=false
if ! apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Package:'; then
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
        "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee "$sources_list" > /dev/null
    need_update=true
fi
if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
    need_update=true
fi
if $need_update; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${dpkg_options[@]}" "${packages[@]}"
fi
