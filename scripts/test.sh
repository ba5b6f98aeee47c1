#!/usr/bin/env bash
# Installs what is missing, makes the Release build with warnings as errors, and runs every test
# headless on Mesa's software renderer; runs the device tests and a few pictures on other GL
# drivers; installs the build and builds its packages and runs and checks them
# (scripts/test-install.sh); runs the program in a real X window under a window manager, driven
# as a person drives it (scripts/test-desk.sh); builds the Windows program and compares its
# pictures under Wine with that build's; builds the page and compares its pictures in headless
# Chromium; then builds again with clang, AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test in that build and runs each fuzz target for a few seconds on its corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1

build="$root/build-test"
# The build a user makes ("Installing"), so its warnings fail here too; the install test
# installs it.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_WERROR=ON >/dev/null
cmake --build "$build"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@")
"$root/scripts/test-drivers.sh" "$build"
"$root/scripts/test-install.sh" "$build"
"$root/scripts/test-desk.sh" "$build"
# The device and picture tests again on an OpenGL ES 3.0 context, the level of WebGL 2 (Mesa
# hands out 3.2 unless held to 3.0).
esTests='(^|/)(ClearColors|ClearRectangles|FrontBuffer|FrontBufferOfAWindowLargerThanTheDisplay|Scene'
esTests+='|DepthRange|FillRule|Blending|Culling|FixedFunction|StageOperations|DeviceRefusals'
esTests+='|CooperativeLevel|CubeTexture|CubeLevels|DynamicVertexBuffer|ProgramCache|TextureFormats|PortableLimits|AlphalessBackBuffer|MultisampleTypes'
esTests+='|GlFlavours|AssembledShaders|BadShaders|TextureLocks|TexturePools|UpdateRefusals|ZeroDivisors|ProjectiveDivide|SamplerChangeTest|ColourChangeTest'
esTests+='|InterfacePictures|ProgramPictures|ProgramRepeatability|ReferencePictures|TextPicture'
esTests+='|LitFloor|LitFloorAttenuation|RampedFloor|MarkerBuffers|MarkerColor|MarkerSphereBands|MarkerWorld)\.'
(cd "$build" && TARNWICK_GL=es3 MESA_GLES_VERSION_OVERRIDE=3.0 \
  ctest --output-on-failure -j "$(nproc)" -R "$esTests" "$@")
"$root/scripts/test-windows.sh" "$build"
"$root/scripts/test-web.sh" "$build"

# The fuzz build is the sanitizer build: the same libraries serve the tests and the targets.
sanitized="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK_FUZZ=ON -DTARNWICK_BENCHMARKS=OFF -DTARNWICK_WERROR=ON >/dev/null
cmake --build "$sanitized"
# Resident and heap sizes mean nothing under AddressSanitizer (its quarantine holds freed memory; its
# allocator is its own); those tests run in the first build only.
residentSizeTests="DoesNotGrowMemory|HoldNoMoreHeapNorGlObjects"
# Graphics drivers keep memory to the end; with their libraries kept loaded the leak checker
# still sees it referenced. The leak checker's record of the driver's dynamic TLS blocks holds
# bogus ranges (which runs meet depends on the rasterizer's thread count, so on the cores), and
# reading one at exit kills it: it keeps no such record. That can only add reports, not hide one.
(cd "$sanitized" &&
  LD_PRELOAD="$sanitized/tests/libkeep_libraries_loaded.so" \
    ASAN_OPTIONS=verify_asan_link_order=0:intercept_tls_get_addr=0 \
    ctest --output-on-failure -j "$(nproc)" -E "$residentSizeTests" "$@")
# A short run that fails on findings, not on the machine's speed: the slowest picture the readers
# take costs about a second under the sanitizers, so 30 s per input catches a hang on any machine;
# the long runs by hand keep fuzz.sh's 1-second limit, where a slow input is worth a look.
"$root/scripts/fuzz.sh" -b "$sanitized" -t "${TARNWICK_FUZZ_SECONDS:-10}" -T 30 -j "$(nproc)"
