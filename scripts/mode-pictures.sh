#!/bin/sh
# Writes docs/mode1.png ... docs/mode6.png: the start view of the shipped room in each
# one-light lighting mode, from deterministic runs of the built program.
set -e
cd "$(dirname "$0")/.."
build=${1:-build-test}
cmake --build "$build" --target vost_tarnwick
script=$(mktemp)
trap 'rm -f "$script"' EXIT
for mode in 1 2 3 4 5 6; do
    # Hide the menu, choose the mode, and let the moving lights run for a few frames.
    printf '1 key F1 down\n2 key F1 up\n3 key %s down\n4 key %s up\n' "$mode" "$mode" >"$script"
    SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$build/vost_tarnwick" --frame-time 0.02 \
        --seed 7 --script "$script" --frames 12 --screenshot "12:docs/mode$mode.png"
done
