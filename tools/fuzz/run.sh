#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# in one build folder and runs each on a fresh corpus seeded from the sample content pack: the map
# reader for a minute, every other reader for half a minute, several at once. Fails on any crash,
# sanitizer report or leak, and on a single input that takes more than 10 s or 512 MiB.
#
# Usage: tools/fuzz/run.sh [map reader seconds] [seconds of each other target]   (60 and 30)
# SORVATH_FUZZ_JOBS: how many targets run at once (default: half the processors, at most 8).
# What a failing target found is kept in build-fuzz/fuzz-artifacts/; its log in build-fuzz/fuzz-logs/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
map_seconds="${1:-60}"
seconds="${2:-30}"
build="$root/build-fuzz"
here="$root/tools/fuzz"
cores=$(nproc 2>/dev/null || echo 4)
default_jobs=$(( cores / 2 )); (( default_jobs < 1 )) && default_jobs=1; (( default_jobs > 8 )) && default_jobs=8
jobs="${SORVATH_FUZZ_JOBS:-$default_jobs}"

# The whole tree instrumented. rapidjson 1.1.0 offsets a null pointer inside its own stack (a
# header fault with no effect); that one check may be suppressed there (ubsan.supp), every other
# report stops the run.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
flags+=" -fsanitize-recover=pointer-overflow"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" >/dev/null "${launcher[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined \
  -DSORVATH_SANITIZE=OFF -DSORVATH_FUZZ=ON -DSORVATH_BUILD_TESTS=OFF -DSORVATH_BUILD_BENCH=OFF
cmake --build "$build" -j "$cores" --target fuzzers

pack="$build/assets"
corpora="$build/fuzz-corpus"
logs="$build/fuzz-logs"
artifacts="$build/fuzz-artifacts"
rm -rf "$corpora" "$logs"
mkdir -p "$corpora" "$logs" "$artifacts"

# seed TARGET FILE...: copies the files that exist into the target's corpus.
seed() {
  local target=$1; shift
  mkdir -p "$corpora/$target"
  local file
  for file in "$@"; do
    [ -f "$file" ] && cp "$file" "$corpora/$target/$(basename "$(dirname "$file")")-$(basename "$file")"
  done
  return 0
}

shopt -s nullglob globstar
seed tmx-reader "$root"/tests/game/fixtures/world/maps/*.tmx "$root"/tests/game/fixtures/world/maps/*.tsx \
  "$pack"/maps/*.tmx
seed quests "$pack/configs/quests.json"
seed shop "$pack/configs/shop.json" "$pack/configs/shopitemingame.json"
seed skills "$pack/configs/skills.json"
seed shurikens "$pack/configs/shurikens.json"
seed masks "$pack/configs/masks.json"
seed background "$pack/configs/background.json" "$pack/configs/backgroundhardmode.json"
seed resources "$pack/configs/resources.json"
seed scenes "$pack/configs/scenes.json"
seed objects "$pack/configs/objects.json"
seed enemies "$pack/configs/enemies.json" "$pack/configs/enemies_hardmode.json"
seed character "$pack/configs/character.json"
seed watchads "$pack/configs/watchads.json"
seed remote-config "$here"/seeds/remote-config/*
seed simulated-device "$here"/seeds/simulated-device/*
seed language "$pack"/languages/**/*.xml
seed sprite-sheet "$pack"/**/*.plist
# A skeleton's input is its atlas, a NUL byte, then its JSON.
mkdir -p "$corpora/skeleton"
for skeleton in "$pack"/anims/*.json; do
  atlas="${skeleton%.json}.atlas"
  [ -f "$atlas" ] || continue
  { cat "$atlas"; printf '\0'; cat "$skeleton"; } >"$corpora/skeleton/$(basename "${skeleton%.json}")"
done
# Inputs that once broke a reader stay in its corpus (kept beside the tests of the fix, as
# tests/<layer>/fixtures/fuzz/<target>/).
for kept in "$root"/tests/**/fixtures/fuzz/*/; do
  target=$(basename "$kept")
  seed "$target" "$kept"*
done

dictionary() {
  case $1 in
    tmx-reader) echo "$here/tmx.dict" ;;
    language | sprite-sheet) echo "$here/xml.dict" ;;
    skeleton) echo "$here/skeleton.dict" ;;
    *) echo "$here/json.dict" ;;
  esac
}

# run TARGET SECONDS: one target's run, its output in its log; the exit status is the fuzzer's.
run() {
  local target=$1 time=$2
  local options=(-dict="$(dictionary "$target")" -max_total_time="$time" -timeout=10 -rss_limit_mb=512
                 -malloc_limit_mb=512 -artifact_prefix="$artifacts/$target-" -print_final_stats=1)
  [ "$target" = tmx-reader ] && options+=(-max_len=65536)
  (cd "$build" &&
    SORVATH_FUZZ_RESOURCES="$root/tests/game/fixtures/world/maps" \
    SORVATH_FUZZ_ASSETS="$pack" \
    ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:quarantine_size_mb=64:malloc_context_size=20 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions="$here/ubsan.supp" \
      "./tools/fuzz/$target-fuzzer" "${options[@]}" "$corpora/$target" >"$logs/$target.log" 2>&1)
}

targets=(tmx-reader quests shop skills shurikens masks background resources scenes objects enemies
         character watchads remote-config simulated-device language sprite-sheet skeleton)
echo "Fuzzing ${#targets[@]} readers, $jobs at a time (map reader ${map_seconds} s, the others ${seconds} s each)"
declare -A running=()
failed=()
finish_one() {
  local pid="" status=0 target
  wait -n -p pid || status=$?
  for target in "${!running[@]}"; do
    [ "${running[$target]}" = "$pid" ] || continue
    unset "running[$target]"
    if (( status == 0 )); then
      echo "  $target: $(grep -o "^Done [0-9]* runs in [0-9]* second(s)" "$logs/$target.log" || echo done)"
    else
      echo "  $target: FAILED"
      failed+=("$target")
    fi
  done
}
for target in "${targets[@]}"; do
  while (( ${#running[@]} >= jobs )); do finish_one; done
  time=$seconds
  [ "$target" = tmx-reader ] && time=$map_seconds
  run "$target" "$time" &
  running[$target]=$!
done
while (( ${#running[@]} > 0 )); do finish_one; done

if (( ${#failed[@]} > 0 )); then
  for target in "${failed[@]}"; do
    echo "==== $target (log: $logs/$target.log)"
    # The report itself: from the first error line, without libFuzzer's progress or ASan's legend.
    sed -n '/ERROR: \|runtime error\|Timeout\|out-of-memory/,/^SUMMARY/p' "$logs/$target.log" |
      grep -v "^#[0-9]" | head -n 60
    grep "Test unit written to" "$logs/$target.log" || true
  done
  echo "Fuzzing found faults in: ${failed[*]}; the inputs are in $artifacts" >&2
  exit 1
fi
echo "Fuzzing every reader found nothing."
