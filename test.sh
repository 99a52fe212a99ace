#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test.
# A second build with AddressSanitizer and UndefinedBehaviorSanitizer runs the same tests again,
# then the map reader is fuzzed for a minute.
set -euo pipefail
cd "$(dirname "$0")"

tools/deps.sh

jobs=$(nproc 2>/dev/null || echo 4)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # A build that discovers no tests is a broken build, not a green one.
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 600)
}

# The benchmarks are built (not run) with the release build, so they keep compiling. Set
# explicitly: a build folder configured by hand may have them switched off in its cache.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVATH_BUILD_BENCH=ON
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DSORVATH_SANITIZE=ON -DSORVATH_BUILD_BENCH=OFF

# Map files come from outside (downloaded test maps): a minute of coverage-guided fuzzing of the
# map reader, failing on any crash or sanitizer report.
tools/fuzz/run.sh 60

echo "All tests passed."
