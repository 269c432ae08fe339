#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./run-tests.sh              the normal build (build/)
#   ./run-tests.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)
#   ./run-tests.sh --all        both, one after the other (what CI runs)
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

jobs=$(nproc)
run() {
  ./build.sh "$@"
  local folder=build
  [ "${1:-}" = "--sanitize" ] && folder=build-sanitize
  ctest --test-dir "$folder" --output-on-failure -j "$jobs"
}

case "${1:-}" in
  --all) run; run --sanitize ;;
  --sanitize) run --sanitize ;;
  "") run ;;
  *) echo "usage: $0 [--sanitize|--all]" >&2; exit 2 ;;
esac
