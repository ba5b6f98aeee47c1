#!/bin/sh
# Writes docs/menu.png (the menu as it opens), docs/menu_slovak.png (the same after Ctrl+L) and
# docs/help.png (H held with the menu hidden and the statistics on), from deterministic runs of
# the built program.
set -e
cd "$(dirname "$0")/.."
build=${1:-build-test}
cmake --build "$build" --target vost_tarnwick
script=$(mktemp)
trap 'rm -f "$script"' EXIT
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
run() {
    "$build/vost_tarnwick" --frame-time 0.02 --seed 7 --script "$script" --frames "$1" \
        --screenshot "$1:$2"
}
: >"$script"
run 3 docs/menu.png
printf '1 key Ctrl down\n2 key L down\n3 key L up\n4 key Ctrl up\n' >"$script"
run 6 docs/menu_slovak.png
printf '1 key F1 down\n2 key F1 up\n3 key T down\n4 key T up\n5 key H down\n' >"$script"
run 8 docs/help.png
