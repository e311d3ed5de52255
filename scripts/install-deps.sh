#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Under CI, dpkg skips syncing each file it unpacks, a third of the install's time:
# a crash half-way there only means another run.
dpkg_options=()
if [ "${CI:-}" = true ]; then dpkg_options=(-o Dpkg::Options::=--force-unsafe-io); fi
packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source juce-tools
    libasound2-dev libjack-jackd2-dev libcurl4-openssl-dev
    libpng-dev libjpeg-dev zlib1g-dev libexpat1-dev
    libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
    libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-noto-core
    xvfb xauth xdotool x11-utils imagemagick
    jackd2
    python3
)
if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${dpkg_options[@]}" "${packages[@]}"
fi
