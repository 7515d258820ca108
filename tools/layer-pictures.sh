#!/usr/bin/env bash
# Draws the pictures of docs/ARCHITECTURE.md again: the engine's library targets and how they link
# (docs/engine-targets.svg, from CMake's Graphviz export), and the game folders' include graph in
# their layers, now (docs/game-layers.svg) and at an older revision (docs/game-layers-before.svg,
# by default the commit before the folders were put in order). Prints the counts the document
# quotes. Needs Graphviz's dot, which it installs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
before_rev=${1:-1d3dbb6}

if ! command -v dot >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends graphviz
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The engine: every quarvel library target and executable, without tests, benchmarks or packages.
cat > "$work/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "quarvel_settings")
OPTIONS
cmake -S . -B "$work/build" -G Ninja -DQUARVEL_TESTS=OFF -DQUARVEL_BENCH=OFF \
  --graphviz="$work/targets.dot" >/dev/null
cp "$work/CMakeGraphVizOptions.cmake" "$work/build/"
cmake "$work/build" --graphviz="$work/targets.dot" >/dev/null
dot -Tsvg "$work/targets.dot" -o docs/engine-targets.svg

# The game's folders, now and before.
layers=-DLAYERS_FILE=$PWD/Assets/Scripts/Layers.cmake
echo "now:"
cmake -DROOT=Assets/Scripts "$layers" -DGRAPH="$work/after.dot" -P cmake/QuarvelIncludeCheck.cmake
dot -Tsvg "$work/after.dot" -o docs/game-layers.svg
mkdir -p "$work/before"
git archive "$before_rev" Assets/Scripts | tar -x -C "$work/before"
echo "at $before_rev:"
cmake -DROOT="$work/before/Assets/Scripts" "$layers" -DGRAPH="$work/before.dot" -P cmake/QuarvelIncludeCheck.cmake
dot -Tsvg "$work/before.dot" -o docs/game-layers-before.svg
