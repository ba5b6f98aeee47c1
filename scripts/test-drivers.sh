#!/usr/bin/env bash
# The portability run: the device tests and a handful of the program's pictures (compared with
# llvmpipe's) on GL drivers other than the one the rest of the tests pin: softpipe, zink over
# lavapipe, and llvmpipe as a GL 3.3 core driver without clip control. Each run checks that it
# really got its driver. Usage: test-drivers.sh <linux build folder>
set -euo pipefail
build="$(cd "${1:?usage: test-drivers.sh <linux build folder>}" && pwd)"
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
# zink needs a runtime folder of the user's own.
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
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
done
