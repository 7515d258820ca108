#!/usr/bin/env bash
# Runs every benchmark program of a Release tree and prints one table of figure, goal and ratio,
# the peers (RapidJSON, nlohmann-json) measured in the same run:
#   tools/bench-table.sh [build-release]
# The raw results stay in <tree>/bench-results/*.json. Pin to one core with taskset if wanted:
#   taskset -c 2 tools/bench-table.sh
set -euo pipefail
tree=${1:-build-release}
out="$tree/bench-results"
mkdir -p "$out"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
# Drawn frames are measured on one core: Mesa's software rasterizer on one thread.
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
for b in "$tree"/bench/*_bench; do
  name=$(basename "$b")
  echo "running $name..." >&2
  # The short throughput benches run five times; the table keeps the fastest of each.
  repeat=()
  [ "$name" = minijson_bench ] && repeat=(--benchmark_repetitions=5)
  "$b" "${repeat[@]}" --benchmark_out="$out/$name.json" --benchmark_out_format=json > "$out/$name.txt" 2>&1 ||
    echo "$name failed (see $out/$name.txt)" >&2
done
"$tree/bench/bench_table" "$out"/*.json
