#!/usr/bin/env bash
# Builds the map reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it; fails on any crash or sanitizer report.
# Usage: tools/fuzz/run.sh [seconds]   (default 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
jobs=$(nproc 2>/dev/null || echo 4)

cmake -S "$root" -B "$build" >/dev/null \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DSORVATH_SANITIZE=ON -DSORVATH_FUZZ=ON -DSORVATH_BUILD_TESTS=OFF -DSORVATH_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target tmx-reader-fuzzer

# A fresh corpus from the sample maps each run; what the fuzzer finds stays in the build folder.
seeds="$root/tests/game/fixtures/world/maps"
corpus="$build/tmx-corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
cp "$seeds"/*.tmx "$seeds"/*.tsx "$corpus"/

cd "$build"
SORVATH_FUZZ_RESOURCES="$seeds" \
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./tools/fuzz/tmx-reader-fuzzer "$corpus" \
    -dict="$root/tools/fuzz/tmx.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1
echo "Fuzzing the map reader for ${seconds} s found nothing."
