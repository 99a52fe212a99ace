#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test.
# A second build with AddressSanitizer and UndefinedBehaviorSanitizer runs the same tests again,
# then every reader of files from outside the code is fuzzed (tools/fuzz/run.sh).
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
# ctest gives every case a process of its own; the test programs also run as whole processes in a
# shuffled order, so cases that lean on or disturb one another fail here. Some twenty seconds. The
# order is the same every run (SORVATH_SHUFFLE_SEED picks another; tools/whole-programs.sh without
# a seed draws a new one).
JOBS=$jobs tools/whole-programs.sh build "${SORVATH_SHUFFLE_SEED:-1}"
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DSORVATH_SANITIZE=ON -DSORVATH_BUILD_BENCH=OFF

# Files come from outside the code (downloaded maps and remote values, the device, content edited
# by people): coverage-guided fuzzing of each reader with what it feeds, the map reader for a
# minute and the others for half a minute each, failing on any crash, sanitizer report, leak, or
# an input that takes more than 10 s or 512 MiB.
tools/fuzz/run.sh 60 30

echo "All tests passed."
