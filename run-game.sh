#!/usr/bin/env bash
# Installs what is missing, builds the program (and the Steam library it
# loads, but no test or benchmark), and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
./build.sh --target decider
exec ./build/src/decider "$@"
