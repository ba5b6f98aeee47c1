#!/usr/bin/env bash
# Cross-builds libjpeg-turbo from Debian's source package, at the version the Linux build links,
# static and without SIMD, for the Windows build or the page.
# Usage: build-jpeg.sh <CMake toolchain file> <prefix> [further CMake arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$1"
prefix="$2"
shift 2
[ -f "$prefix/lib/libjpeg.a" ] && exit 0

work="$prefix.src"
source="$("$root/scripts/fetch-debian-source.sh" libjpeg-turbo \
  "$(dpkg-query -W -f='${Version}' libjpeg62-turbo-dev)" "$work")"
cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF "$@" >/dev/null
cmake --build "$work/build" --target jpeg-static
# Only the library and its four public headers: the tools are not built.
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build/libjpeg.a" "$prefix/lib/"
cp "$work/build/jconfig.h" "$source/jpeglib.h" "$source/jmorecfg.h" "$source/jerror.h" "$prefix/include/"
rm -rf "$work"
