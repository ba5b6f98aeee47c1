#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer, leak checks)
# and runs each for a while on its corpus: the committed one under fuzz/corpus/ and seeds
# written from the shipped data. A crash, leak, sanitizer report, an input using more than 2 GB
# or one slower than the time limit (1 second unless -T says otherwise) fails the run; the input
# is kept under <build>/fuzz-artifacts/.
#
#   scripts/fuzz.sh [-t seconds per target] [-T seconds per input] [-b build folder]
#                   [-j parallel runs] [target...]
#
# Targets: config ase image_bmp image_tga image_jpeg decoder_bmp decoder_tga decoder_jpeg
# decoder_dds assembler translator (all by default). New inputs go to <build>/fuzz-corpus/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=10
inputSeconds=1
build="$root/build-fuzz"
parallel=1
while getopts "t:T:b:j:" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    T) inputSeconds="$OPTARG" ;;
    b) build="$(realpath -m "$OPTARG")" ;;
    j) parallel="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
all=(config ase image_bmp image_tga image_jpeg decoder_bmp decoder_tga decoder_jpeg decoder_dds
     assembler translator)
targets=("${@:-${all[@]}}")

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK_FUZZ=ON -DTARNWICK_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_seeds $(printf '%s_fuzz ' "${targets[@]}")
seeds="$build/fuzz-seeds"
"$build/fuzz/fuzz_seeds" "$root" "$seeds"
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"

# Which seed folder and which longest input each target takes.
seedsOf() {
  case "$1" in
    image_* | decoder_*) echo "${1#*_}" ;;
    *) echo "$1" ;;
  esac
}
maxLengthOf() {
  case "$1" in
    config) echo 1024 ;;
    ase) echo 32768 ;;
    assembler | translator) echo 4096 ;;
    *) echo 8192 ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
runTarget() {
  local target="$1" corpus="$build/fuzz-corpus/$1" committed="$root/fuzz/corpus/$1"
  local dictionary=()
  mkdir -p "$corpus"
  [ -f "$root/fuzz/$target.dict" ] && dictionary=(-dict="$root/fuzz/$target.dict")
  local folders=("$corpus" "$seeds/$(seedsOf "$target")")
  [ -d "$committed" ] && folders+=("$committed")
  if "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout="$inputSeconds" \
       -rss_limit_mb=2048 -max_len="$(maxLengthOf "$target")" -print_final_stats=1 \
       "${dictionary[@]}" \
       -artifact_prefix="$build/fuzz-artifacts/$target-" "${folders[@]}" \
       >"$build/fuzz-logs/$target.log" 2>&1; then
    echo "fuzz $target: $(grep -E '^stat::number_of_executed_units' "$build/fuzz-logs/$target.log" |
      awk '{print $2}') runs in ${seconds} s, no findings"
  else
    echo "fuzz $target: FAILED, see $build/fuzz-logs/$target.log" >&2
    tail -n 40 "$build/fuzz-logs/$target.log" >&2
    return 1
  fi
}
export -f runTarget seedsOf maxLengthOf
export root build seeds seconds inputSeconds
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'runTarget {}'
