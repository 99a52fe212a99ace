#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test.
# A second build with AddressSanitizer and UndefinedBehaviorSanitizer runs the same tests again.
set -euo pipefail
cd "$(dirname "$0")"

tools/deps.sh

jobs=$(nproc 2>/dev/null || echo 4)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DSORVATH_SANITIZE=ON -DSORVATH_BUILD_BENCH=OFF

echo "All tests passed."
