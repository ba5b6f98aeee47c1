#!/usr/bin/env bash
# Cross-builds libjpeg-turbo for the Windows build from Debian's source package, at the version
# the Linux build links, static and without SIMD. Usage: build-windows-jpeg.sh <prefix>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$1"
[ -f "$prefix/lib/libjpeg.a" ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
version="$(dpkg-query -W -f='${Version}' libjpeg62-turbo-dev)"
if ! apt-get source --print-uris "libjpeg-turbo=$version" >/dev/null 2>&1; then
  # Source lines for the mirror the binary packages come from.
  mirror="$({ cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true; } |
    awk '/^URIs:/ { print $2; exit } /^deb / { print $2; exit }')"
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$codename" | $sudo tee /etc/apt/sources.list.d/tarnwick-deb-src.sources >/dev/null
  $sudo apt-get update -q
fi

work="$prefix.src"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source -q "libjpeg-turbo=$version" >/dev/null)
source="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)"
cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >/dev/null
cmake --build "$work/build" --target jpeg-static
# Only the library and its four public headers: the tools are not built.
mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build/libjpeg.a" "$prefix/lib/"
cp "$work/build/jconfig.h" "$source/jpeglib.h" "$source/jmorecfg.h" "$source/jerror.h" "$prefix/include/"
rm -rf "$work"
