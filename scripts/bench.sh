#!/usr/bin/env bash
# Builds optimised and runs the benchmarks headless on Mesa's software renderer, pinned to
# one core, three repetitions each, medians shown. Extra arguments go to the benchmark
# program (for example --benchmark_filter=Ranking).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build-bench"
# -O2 as the program ships; g++ 12's -O3 raises a false -Wrestrict inside std::string.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" -DTARNWICK_WERROR=ON >/dev/null
cmake --build "$build" --target tarnwick_bench
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
cd "$root"
core="${BENCH_CORE:-$(( $(nproc) - 1 ))}"
taskset -c "$core" "$build/bench/tarnwick_bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
  --benchmark_filter="${BENCH_FILTER:-.}" "$@"
