#!/usr/bin/env bash
# Configures and builds one build folder.
#   ./build.sh [--sanitize] [--target NAME]... [extra cmake arguments...]
# The normal build goes to build/, the sanitizer build to build-sanitize/.
# --target builds only the named targets and what they need (run-game.sh
# builds only the program); without it every test and benchmark is built.
set -euo pipefail
cd "$(dirname "$0")"
# Let ccache share results between clones in different folders (CI builds a
# fresh clone each time): paths below the clone are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

folder=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
if [ "${1:-}" = "--sanitize" ]; then
  shift
  folder=build-sanitize
  options=(-DCMAKE_BUILD_TYPE=Debug -DDECIDER_SANITIZE=ON -DDECIDER_BUILD_BENCH=OFF)
fi
while [ "${1:-}" = "--target" ] && [ $# -ge 2 ]; do
  targets+=(--target "$2")
  shift 2
done
if [ "${CI:-}" = "true" ] || [ "${DECIDER_WERROR:-}" = "1" ]; then
  options+=(-DDECIDER_WERROR=ON)
fi

cmake -S . -B "$folder" -G Ninja "${options[@]}" "$@" >/dev/null
cmake --build "$folder" "${targets[@]}"
