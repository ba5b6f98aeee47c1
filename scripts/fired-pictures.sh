#!/bin/sh
# Writes docs/fired_mode1.png ... docs/fired_mode7.png (the shipped room with a burst of fired
# lights resting on the floor, one small picture per lighting mode), docs/run_start.png and
# docs/run_shots.png (the README's run at its start and after a walk, a turn and a burst), from
# deterministic runs of the built program.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-test}
cmake --build "$build" --target vost_tarnwick
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r data Shaders "$work"
sed -i 's/^width = 800/width = 320/; s/^height = 600/height = 240/' "$work/data/init.txt"
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
for mode in 1 2 3 4 5 6 7; do
    # Hide the menu, choose the mode, look down at the floor and fire eight single lights
    # (Shift with a click) while turning, so they come to rest apart.
    {
        printf '1 key F1 down\n2 key F1 up\n3 key %s down\n4 key %s up\n4 mouse -150 50\n' "$mode" "$mode"
        printf '5 key Shift down\n'
        for frame in 6 12 18 24 30 36 42 48; do
            printf '%s button left down\n%s button left up\n%s mouse 40 0\n' "$frame" $((frame + 1)) $((frame + 2))
        done
    } >"$work/fire.txt"
    (cd "$work" && "$root/$build/vost_tarnwick" --frame-time 0.02 --seed 7 --script fire.txt \
        --frames 70 --screenshot "70:$root/docs/fired_mode$mode.png")
done
printf '1 key F1 down\n2 key F1 up\n3 key W down\n40 key W up\n41 mouse 240 0\n45 button left down\n75 button left up\n' \
    >"$work/walk.txt"
"$build/vost_tarnwick" --frame-time 0.02 --seed 7 --script "$work/walk.txt" --frames 90 \
    --screenshot 2:docs/run_start.png --screenshot 90:docs/run_shots.png
