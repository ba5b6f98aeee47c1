#!/usr/bin/env bash
# The Windows build: cross-compiles the program and the header-value test with mingw-w64, runs
# them under Wine on a virtual display (Wine's Direct3D 8 over Mesa's software GL), packs and runs
# the Windows archive from an unpacked folder, and compares the program's pictures with the Linux
# build's of the same runs.
# Usage: test-windows.sh <the Linux test build folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linuxBuild="$1"
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-win32 mingw-w64-x86-64-dev wine wine64 xvfb \
  dpkg-dev

windowsBuild="$root/build-windows"
"$root/scripts/build-jpeg.sh" "$root/cmake/mingw-w64-x86_64.cmake" "$windowsBuild/jpeg"
cmake -S "$root" -B "$windowsBuild/program" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DTARNWICK_WERROR=ON \
  -DTARNWICK_WINDOWS_JPEG="$windowsBuild/jpeg" \
  -DTARNWICK_HEADER_VALUES="$linuxBuild/tests/header_values_windows.cpp" >/dev/null
cmake --build "$windowsBuild/program"

# A display of our own, and a Wine prefix kept between runs.
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
export DISPLAY="$display" WINEPREFIX="$windowsBuild/wine-prefix" WINEDEBUG=-all
# No download dialogs for the runtimes the program does not use.
export WINEDLLOVERRIDES="mscoree,mshtml="
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
wineboot --init >/dev/null 2>&1
wine "$windowsBuild/program/header_values_test.exe"
# What the platform's own front-buffer copy holds in a window, alone (see the README).
wine "$windowsBuild/program/front_buffer_probe.exe"

# The archive for Windows users: unpacked anywhere and started from another, empty folder, the
# program finds its data beside itself and writes its screenshot where it was started; its
# picture is the build tree's.
(cd "$windowsBuild/program" && rm -rf packages && cpack -G ZIP >/dev/null)
scratch="$(mktemp -d /tmp/tarnwick-archive-XXXXXX)"
trap 'rm -rf "$scratch"; kill $xvfb 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
mkdir "$scratch/unpacked" "$scratch/run"
(cd "$scratch/unpacked" && cmake -E tar xf "$windowsBuild"/program/packages/vost-tarnwick-*-windows-x86_64.zip)
unpacked="$(ls -d "$scratch"/unpacked/*/)"
for file in vost_tarnwick.exe README.txt copyright.txt data/init.txt data/font.bmp \
  Shaders/Vost_Tarnwick/ps14_two_lights.txt; do
  [ -f "$unpacked/$file" ] || { echo "test-windows: the archive lacks $file" >&2; exit 1; }
done
runFlags=(--frame-time 0.02 --seed 7 --frames 12)
(cd "$scratch/run" && wine "$unpacked/vost_tarnwick.exe" "${runFlags[@]}" --screenshot 12:shot.png \
  </dev/null >/dev/null 2>"$scratch/errors.txt")
(cd "$root" && wine "$windowsBuild/program/vost_tarnwick.exe" "${runFlags[@]}" \
  --screenshot "12:$scratch/in-tree.png" </dev/null >/dev/null 2>/dev/null)
if ! cmp -s "$scratch/in-tree.png" "$scratch/run/shot.png"; then
  echo "test-windows: the unpacked archive's picture differs from the build tree's" \
    "($(cat "$scratch/errors.txt"))" >&2
  exit 1
fi
echo "test-windows: the unpacked archive runs from another folder"

# The Linux side of the comparison draws headless, as in the other tests.
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
export TARNWICK_WINDOWS_PROGRAM="$windowsBuild/program/vost_tarnwick.exe"
"$linuxBuild/tests/windows_comparison_tests"
