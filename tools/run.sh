#!/usr/bin/env bash
# Builds the game in release mode and runs it in a window. Extra arguments go to the game
# (for example --data-dir DIR, --headless --frames 600, --screenshot shot.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARVEL_TESTS=OFF -DQUARVEL_BENCH=OFF
cmake --build build-release -j"$(nproc)" --target quarvel
exec ./build-release/App/quarvel "$@"
