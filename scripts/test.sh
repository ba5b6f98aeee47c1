#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test headless
# on Mesa's software renderer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_WERROR=ON >/dev/null
cmake --build "$build"
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
