#!/usr/bin/env bash
# The page's own time a frame against the Linux build's program and layers, and the page's idle
# a frame (bench/page_speed.py): builds the page (scripts/build-web.sh) and the Linux build
# optimised (build-bench/, as scripts/bench.sh), both run on the same cores (BENCH_CORES, default
# the last four), alternating. Extra arguments: the runs of each (default 3).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" chromium
"$root/scripts/build-web.sh"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" -DTARNWICK_WERROR=ON >/dev/null
cmake --build "$build" --target tarnwick_frame_split
python3 "$root/bench/page_speed.py" "$root/build-web/program/page" "$build/bench/tarnwick_frame_split" "$@"
