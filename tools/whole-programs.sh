#!/usr/bin/env bash
# tools/whole-programs.sh BUILD_DIR [SEED]
#
# ctest gives every test case a process of its own, which hides cases that lean on or disturb one
# another: a test type id that two files register (the first creator stays), a service a case
# leaves loaded, a registry that keeps a pointer into a scene that is gone. This runs the test
# programs of a build as whole processes, in an order shuffled by SEED (1 to 99999; a new one each
# run when not given): the small programs whole, the game's split into interleaved shards (shard i
# of N holds every N-th case, so each shard mixes cases of every file), all side by side. A failure
# prints the command that repeats its process in the same order.
set -euo pipefail

dir=${1:?usage: tools/whole-programs.sh BUILD_DIR [SEED]}
seed=${2:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
tests=$dir/tests
logs=$dir/whole-programs
rm -rf "$logs"
mkdir -p "$logs"

names=()
commands=()
pids=()
start() {  # name, then the environment and command line
    local name=$1; shift
    names+=("$name")
    commands+=("$*")
    env "$@" >"$logs/$name.log" 2>&1 &
    pids+=($!)
}

for program in engine_tests spine_tests sdk_tests desktop_tests gallery_tests; do
    [[ -x $tests/$program ]] && start "$program" "$tests/$program" --gtest_shuffle --gtest_random_seed="$seed"
done
if [[ -x $tests/game_tests ]]; then
    shards=$(( jobs > 1 ? jobs : 1 ))
    for ((i = 0; i < shards; ++i)); do
        start "game_tests.$i" GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" \
            "$tests/game_tests" --gtest_shuffle --gtest_random_seed="$seed"
    done
fi
if [[ ${#pids[@]} -eq 0 ]]; then
    echo "whole-programs: no test program in $tests" >&2
    exit 1
fi

failed=0
for index in "${!pids[@]}"; do
    if ! wait "${pids[$index]}"; then
        failed=1
        log=$logs/${names[$index]}.log
        echo "whole-programs: ${names[$index]} failed (log: $log); repeat with:"
        echo "    ${commands[$index]}"
        if grep -q '^\[  FAILED  \] [A-Za-z_]' "$log"; then
            grep '^\[  FAILED  \] [A-Za-z_]' "$log" | grep -v ' ms)$' | sort -u
        else
            tail -n 20 "$log"  # a crash or a sanitizer report: no gtest summary
        fi
    fi
done
if [[ $failed -ne 0 ]]; then
    exit 1
fi
echo "whole-programs: every test program passed as whole processes (seed $seed)"
