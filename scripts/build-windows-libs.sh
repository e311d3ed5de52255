#!/usr/bin/env bash
# Cross-builds static libpng, libjpeg-turbo and expat for 64-bit Windows from Debian's
# source packages, once: the result is kept in a folder named after the source
# versions and the compiler, and later runs reuse it. Prints that folder.
# The cache root is $HALCYNE_WINDOWS_LIBS_CACHE (default ~/.cache/halcyne-windows-libs);
# $HALCYNE_JOBS compile jobs run at once (default: one per core). Progress goes to
# standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
sysroot=/usr/x86_64-w64-mingw32

source_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
png_version="$(source_version libpng1.6)"
jpeg_version="$(source_version libjpeg-turbo)"
expat_version="$(source_version expat)"
compiler_version="$(x86_64-w64-mingw32-g++-posix -dumpversion)"
key="png-${png_version//[:~]/_}-jpeg-${jpeg_version//[:~]/_}-expat-${expat_version//[:~]/_}-gcc-$compiler_version"

cache_root="${HALCYNE_WINDOWS_LIBS_CACHE:-$HOME/.cache/halcyne-windows-libs}"
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

build() { # source folder, CMake options...
    local source="$1"
    shift
    cmake -S "$source" -B "$source/build-windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" -Wno-dev > /dev/null
    echo "cross-building $(basename "$source") for Windows" >&2
    cmake --build "$source/build-windows" --parallel "${HALCYNE_JOBS:-$(nproc)}" >&2
    cmake --install "$source/build-windows" > /dev/null
}

(cd "$work" && apt-get source --download-only libpng1.6="$png_version" libjpeg-turbo="$jpeg_version" expat="$expat_version" > /dev/null 2>&1 \
    && for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" > /dev/null; done)

build "$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR="$sysroot/include" -DZLIB_LIBRARY="$sysroot/lib/libz.a"

jpeg_source="$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"
build "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
# JUCE's JPEG reader asks for libjpeg's internal declarations too, as Debian's
# own libjpeg package provides them.
cp "$jpeg_source/jpegint.h" "$prefix/include/"

# libjpeg's header skips its "boolean" (unsigned char, as in Windows' headers) when
# Windows' headers came first. JUCE includes the header inside a namespace of its
# own after windows.h and then names that namespace's "boolean", so the header
# has to declare it every time; the type is the same either way.
sed -i -e '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"

# The XML parser for stored settings, presets and state blocks. Debian's fixes
# test XML_DTD for 1, as expat's autotools build defines it; its CMake build
# defines it empty. An empty postfix keeps the library's name libexpat.a.
expat_source="$(find "$work" -maxdepth 1 -type d -name 'expat-*' | head -n 1)/expat"
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_source/expat_config.h.cmake"
build "$expat_source" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_RELEASE_POSTFIX=

touch "$prefix/.complete"
echo "$prefix"
