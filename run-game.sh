#!/usr/bin/env bash
# Installs what is missing, builds the program (with the Steam library it
# loads and its data set, but no test or benchmark), and starts the game
# from the build folder, where it finds its data folder "data".
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
./build.sh --target decider
cd build
exec ./src/decider "$@"
