#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./run-tests.sh              the normal build (build/)
#   ./run-tests.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)
#   ./run-tests.sh --fuzz       the libFuzzer targets under clang (build-fuzz/), sharing
#                               DECIDER_FUZZ_SECONDS (default 90) evenly, each over a copy of its
#                               seed corpus; any crash fails
#   ./run-tests.sh --all        the sanitizer tests, the fuzzers, then the normal tests (what CI runs)
set -euo pipefail
cd "$(dirname "$0")"
# Let ccache share results between clones in different folders (CI builds a
# fresh clone each time): paths below the clone are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
./setup.sh

jobs=$(nproc)
run() {
  ./build.sh "$@"
  local folder=build
  [ "${1:-}" = "--sanitize" ] && folder=build-sanitize
  ctest --test-dir "$folder" --output-on-failure -j "$jobs"
}

# Builds the fuzz targets with clang, the sanitizers and libFuzzer, then runs
# each over a scratch copy of its seed corpus (new inputs stay out of the
# source tree). Crash inputs are kept in build-fuzz/crashes/.
fuzz() {
  local options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDECIDER_FUZZ=ON -DDECIDER_SANITIZE=ON
    -DDECIDER_BUILD_TESTS=OFF -DDECIDER_BUILD_BENCH=OFF)
  if [ "${CI:-}" = "true" ] || [ "${DECIDER_WERROR:-}" = "1" ]; then
    options+=(-DDECIDER_WERROR=ON)
  fi
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja "${options[@]}" >/dev/null
  # DECIDER_FUZZ_SECONDS is the whole fuzz time, shared evenly by the targets.
  local targets=(blob mem_pack mem_pack_image json base64 sync_reply blob_set flat_data save_file image lua_debugger value_stream marshal)
  local seconds=$(( ${DECIDER_FUZZ_SECONDS:-90} / ${#targets[@]} ))
  [ "$seconds" -ge 1 ] || seconds=1
  local target
  for target in "${targets[@]}"; do
    cmake --build build-fuzz --target "${target}_fuzz"
    local corpus="build-fuzz/corpus/$target"
    rm -rf "$corpus"
    mkdir -p "$corpus" build-fuzz/crashes
    cp fuzz/corpus/"$target"/* "$corpus"/
    echo "fuzz: ${target}_fuzz for ${seconds} s"
    "build-fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build-fuzz/crashes/ "$corpus"
  done
}

case "${1:-}" in
  --all) run --sanitize; fuzz; run ;;  # the normal tests last: their summary closes the output
  --sanitize) run --sanitize ;;
  --fuzz) fuzz ;;
  "") run ;;
  *) echo "usage: $0 [--sanitize|--fuzz|--all]" >&2; exit 2 ;;
esac
