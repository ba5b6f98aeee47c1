#!/usr/bin/env bash
# This build against the Windows build under Wine's Direct3D 8: the same deterministic run on
# both, alternating, on one virtual display and one GL driver, first llvmpipe, then zink over
# lavapipe. Needs the Windows build (scripts/test-windows.sh makes it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" wine wine64 xvfb mesa-vulkan-drivers
windowsProgram="$root/build-windows/program/vost_tarnwick.exe"
[ -f "$windowsProgram" ] || { echo "bench-windows: no $windowsProgram; run scripts/test-windows.sh first" >&2; exit 1; }
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" -DTARNWICK_WERROR=ON >/dev/null
cmake --build "$build" --target tarnwick_bench

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
runtime="$(mktemp -d /tmp/tarnwick-runtime-XXXXXX)"
trap 'kill $xvfb 2>/dev/null || true; wineserver -k 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
# Both builds present to the same X display through the same libGL.
export DISPLAY="$display" SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 XDG_RUNTIME_DIR="$runtime"
export WINEPREFIX="$root/build-windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TARNWICK_WINDOWS_PROGRAM="$windowsProgram"
# The Wine server stays up between runs, as after a user's first start.
wineserver -p
wineboot --init >/dev/null 2>&1
cd "$root"
core="${BENCH_CORES:-$(( $(nproc) - 2 ))-$(( $(nproc) - 1 ))}"
echo "llvmpipe"
taskset -c "$core" "$build/bench/tarnwick_bench" --benchmark_filter=WindowsBuildUnderWine
echo "zink over lavapipe"
GALLIUM_DRIVER=zink VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json \
  taskset -c "$core" "$build/bench/tarnwick_bench" --benchmark_filter=WindowsBuildUnderWine
