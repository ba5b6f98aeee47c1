#!/usr/bin/env bash
# Builds the page into build-web/program/page: SDL2 and libjpeg-turbo from Debian's source packages
# for Emscripten, then the program as WebAssembly with its data. The folder is static: any web
# server can serve it (scripts/serve-web.sh does on this machine).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" emscripten dpkg-dev
web="$root/build-web"
toolchain="$root/cmake/emscripten.cmake"
# Emscripten's JavaScript optimiser runs under node and needs Debian's own modules.
export NODE_PATH=/usr/share/nodejs

libraries="$web/libraries"
if [ ! -f "$libraries/lib/libSDL2.a" ]; then
  source="$("$root/scripts/fetch-debian-source.sh" libsdl2 \
    "$(dpkg-query -W -f='${Version}' libsdl2-dev)" "$web/sdl2.src")"
  # Only what the page uses: video, events and timers, without the tests and SDL2main.
  echo "Configuring SDL2 for Emscripten (its checks take a few minutes, silently)"
  cmake -S "$source" -B "$web/sdl2.src/build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$libraries" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_RENDER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF >/dev/null
  cmake --build "$web/sdl2.src/build"
  cmake --install "$web/sdl2.src/build" >/dev/null
  rm -rf "$web/sdl2.src"
fi
# Its type-size checks run a test program, which does not run here: wasm32's sizes are given.
"$root/scripts/build-jpeg.sh" "$toolchain" "$libraries" -DSIZE_T=4 -DUNSIGNED_LONG=4

cmake -S "$root" -B "$web/program" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTARNWICK_WEB_LIBRARIES="$libraries" \
  -DSTB_INCLUDE_DIR=/usr/include/stb >/dev/null
cmake --build "$web/program"
