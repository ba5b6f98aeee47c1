#!/usr/bin/env bash
# The portability run: the device tests and a handful of the program's pictures (compared with
# llvmpipe's) on GL drivers other than the one the rest of the tests pin: softpipe, zink over
# lavapipe, and llvmpipe as a GL 3.3 core driver without clip control. Each run checks that it
# really got its driver. On zink the long run also runs in a window on a virtual display, where
# its resident size must hold. Usage: test-drivers.sh <linux build folder>
set -euo pipefail
build="$(cd "${1:?usage: test-drivers.sh <linux build folder>}" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" xvfb
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
# zink needs a runtime folder of the user's own.
runtime="$(mktemp -d)"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'rm -rf "$runtime"; kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
declare -A environments=(
  [softpipe]="GALLIUM_DRIVER=softpipe"
  [zink]="GALLIUM_DRIVER=zink VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json XDG_RUNTIME_DIR=$runtime"
  [llvmpipe-gl33]="GALLIUM_DRIVER=llvmpipe MESA_GL_VERSION_OVERRIDE=3.3 MESA_EXTENSION_OVERRIDE=-GL_ARB_clip_control"
)
for driver in softpipe zink llvmpipe-gl33; do
  echo "== $driver"
  # shellcheck disable=SC2086
  env ${environments[$driver]} TARNWICK_TESTED_DRIVER="$driver" "$build/tests/d3d8_tests" --gtest_brief=1
  # shellcheck disable=SC2086
  env ${environments[$driver]} TARNWICK_TESTED_DRIVER="$driver" "$build/tests/driver_comparison_tests" --gtest_brief=1
  if [ "$driver" = zink ]; then
    # shellcheck disable=SC2086
    env ${environments[$driver]} TARNWICK_TESTED_DRIVER="$driver" DISPLAY="$display" \
      "$build/tests/app_memory_tests" --gtest_brief=1 --gtest_filter='ProgramMemory.ResidentSize*'
  fi
done
