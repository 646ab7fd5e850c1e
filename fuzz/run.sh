#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer
# with clang, runs the whole test suite there, then runs each fuzz target
# for SECONDS seconds on a scratch copy of its seed corpus.
# Usage: fuzz/run.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -DTXTFIND_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$scratch/$name"
  cp "$corpus"* "$scratch/$name/"
  # Any crash, sanitizer report, leak or input that runs over 10 s fails.
  # The report goes through a pipe: the targets limit the size of the files
  # they write, and a log file would count.
  "$build/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/" -print_final_stats=1 "$scratch/$name" 2>&1 | tail -n 400 >"$scratch/$name.log" || {
    tail -60 "$scratch/$name.log"
    echo "fuzz/run.sh: ${name}_fuzzer failed; the input that broke it is in $build (crash-*, timeout-*, leak-*)" >&2
    exit 1
  }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log")
  echo "${name}_fuzzer: ${runs} runs in ${seconds} s, no fault"
done
