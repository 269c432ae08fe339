#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks.
#   ./run-bench.sh [benchmark arguments...]
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
./build.sh
for bench in build/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
