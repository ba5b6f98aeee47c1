#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from the repository root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build" --target vost_tarnwick
cd "$root"
exec "$root/build/vost_tarnwick" "$@"
