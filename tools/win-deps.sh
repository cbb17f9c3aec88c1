#!/usr/bin/env bash
# Builds the image libraries JUCE decodes pictures with (libpng, libjpeg) as
# static MinGW-w64 libraries, from Debian's own source packages, into
# PREFIX (default build-win/deps). Debian ships no MinGW build of either.
# A finished prefix is kept: a second run does nothing.
#   tools/win-deps.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."

prefix="$(realpath -m "${1:-build-win/deps}")"
stamp="$prefix/.done"
[ -f "$stamp" ] && exit 0

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src" "$prefix"

# apt-get source with a source list of our own, so the machine's apt set-up is
# left as it is; the release with its point updates.
cat >"$work/apt/sources.list" <<EOF
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
EOF
apt_options=(
    -o Dir::Etc::SourceList="$work/apt/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache="$work/apt/cache"
    -o Debug::NoLocking=1
    -o APT::Sandbox::User="$(id -un)"
)
apt-get "${apt_options[@]}" -qq update
(cd "$work/src" && apt-get "${apt_options[@]}" -qq source libpng1.6 libjpeg-turbo >/dev/null)

cross=(
    -G Ninja -Wno-dev
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake"
    -DCMAKE_INSTALL_PREFIX="$prefix" # never installed to; libjpeg-turbo wants a full path
)
jobs="${ZQ48_JOBS:-$(nproc)}"
mkdir -p "$prefix/include" "$prefix/lib"

# Only the static libraries are built; their programs and tests are not needed.
png_src="$(find "$work/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)"
cmake -S "$png_src" -B "$work/png" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF >/dev/null
cmake --build "$work/png" -j "$jobs" --target png_static >/dev/null
cp "$png_src/png.h" "$png_src/pngconf.h" "$work/png/pnglibconf.h" "$prefix/include/"
cp "$work/png/libpng16.a" "$prefix/lib/libpng.a"

jpeg_src="$(find "$work/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)"
cmake -S "$jpeg_src" -B "$work/jpeg" "${cross[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF >/dev/null
cmake --build "$work/jpeg" -j "$jobs" --target jpeg-static >/dev/null
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jerror.h" "$jpeg_src/jmorecfg.h" "$work/jpeg/jconfig.h" "$prefix/include/"
cp "$work/jpeg/libjpeg.a" "$prefix/lib/"

# JUCE's JPEG decoder includes libjpeg's internal header too.
cp "$jpeg_src/jpegint.h" "$prefix/include/"
# jconfig.h leaves out its boolean typedef once windows.h has been read (it
# tests __RPCNDR_H__); JUCE reads windows.h first, so make the typedef plain.
sed -i -E '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"

rm -rf "$work"
touch "$stamp"
