#!/usr/bin/env bash
# Builds the data generator and rewrites everything it makes: data/init.txt, data/font.bmp,
# data/Vostdxmodel/ (room and textures), docs/room_plan.png and the icons in packaging/icons/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target data_gen
"$root/build/tools/data_gen/data_gen" "$root"
