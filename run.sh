#!/usr/bin/env bash
# Sets up a fresh Debian machine (the packages of tools/deps.sh, SDL2 among them), builds the game
# and starts it: in a window when a display is present, else headless for a short run that prints
# the screen trace.
#
# Usage: ./run.sh [sorvath options]
#   With options, they are passed to the game as they are (see `./run.sh --help`).
#   SORVATH_BUILD_DIR chooses the build folder (default: build, the one ./test.sh builds in).
set -euo pipefail
cd "$(dirname "$0")"

tools/deps.sh

build=${SORVATH_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 4)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# The game and its content pack only; ./test.sh builds the rest.
cmake --build "$build" -j "$jobs" --target sorvath
game="$build/desktop/sorvath"

if [ $# -gt 0 ]; then
  exec "$game" "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi
echo "No display: a short headless run, with the screen trace."
exec "$game" --headless --seconds 12 --trace
