#!/bin/sh
# Stores the program's present pictures as the reference pictures of the picture test, after
# a change meant to alter what the program draws. Look at every changed picture before
# committing it with the change.
set -e
cd "$(dirname "$0")/.."
build=${1:-build-test}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target app_tests vost_tarnwick
SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 TARNWICK_REWRITE_REFERENCE_PICTURES=1 \
    "$build/tests/app_tests" --gtest_filter='Runs/ReferencePictures.*'
git status --short tests/reference_pictures
