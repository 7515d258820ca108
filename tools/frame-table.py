#!/usr/bin/env python3
"""Measures the worst frames of the real game over every level, disk waits included.

    tools/frame-table.py [--build build-release] [--seeds 5] [--levels 1-150] [--jobs 3] [--data-dir DIR]

Each seed is one headless bot game (`quarvel --headless --autoplay LEVELS --seed S --frame-log F`)
on a fresh data folder under --data-dir (default: the system's temporary folder; give a folder on
the disk the player's saves live on to measure that disk). The frame log holds every frame's wall
time and the main thread's time in file calls during it. A frame over 16.7 ms is put down to the
disk when it would have been within 16.7 ms without its file time. Prints one row per seed (with
the frames that spent a millisecond or more in file calls, and the most any frame spent there) and
the ten worst frames overall, and the ten with the most file time, with both times.
"""
import argparse
import json
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUDGET_MS = 1000.0 / 60.0


def play(game, seed, levels, parent):
    """[(frame, wall ms, file ms)] and the number of levels the bot reported for one game."""
    with tempfile.TemporaryDirectory(prefix="quarvel-frames-", dir=parent) as data:
        log = Path(data) / "frames.log"
        run = subprocess.run([str(game), "--headless", "--autoplay", levels, "--seed", str(seed),
                              "--data-dir", str(Path(data) / "save"), "--frame-log", str(log)],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
        frames = []
        for line in log.read_text().splitlines():
            number, wall, files = line.split()
            frames.append((int(number), float(wall), float(files)))
    played = sum(1 for line in run.stdout.splitlines() if line.startswith("{") and json.loads(line).get("level"))
    return frames, played


def percentile(sorted_values, p):
    index = max(0, min(len(sorted_values) - 1, int(round(p / 100.0 * len(sorted_values) + 0.5)) - 1))
    return sorted_values[index]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build-release"))
    parser.add_argument("--seeds", type=int, default=5)
    parser.add_argument("--levels", default="1-150")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--data-dir", default=None, help="parent folder of the games' data folders")
    args = parser.parse_args()
    game = Path(args.build) / "App" / "quarvel"
    if not game.exists():
        sys.exit(f"no game at {game}: build the Release tree first (README, Benchmarks)")

    seeds = list(range(1, args.seeds + 1))
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = list(pool.map(lambda s: play(game, s, args.levels, args.data_dir), seeds))

    print(f"levels {args.levels}, one game per seed, frames of 1/60 s as fast as the machine allows\n")
    print("| seed | levels | frames | median ms | p99 ms | worst ms (file ms) | frames > 16.7 ms | of them by the disk |"
          " frames with ≥ 1 ms in files | most file time in a frame ms |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    worst = []
    for seed, (frames, played) in zip(seeds, runs):
        walls = sorted(f[1] for f in frames)
        slowest = max(frames, key=lambda f: f[1])
        over = [f for f in frames if f[1] > BUDGET_MS]
        by_disk = [f for f in over if f[1] - f[2] <= BUDGET_MS]
        most_file = max(f[2] for f in frames)
        waited = sum(1 for f in frames if f[2] >= 1.0)
        print(f"| {seed} | {played} | {len(frames)} | {statistics.median(walls):.2f} | {percentile(walls, 99):.2f} |"
              f" {slowest[1]:.1f} ({slowest[2]:.1f}) | {len(over)} | {len(by_disk)} | {waited} | {most_file:.2f} |")
        worst += [(f[1], f[2], seed, f[0]) for f in frames]
    worst.sort(reverse=True)
    print("\nworst frames: ms (of it in file calls), seed, frame")
    for wall, files, seed, number in worst[:10]:
        print(f"  {wall:.1f} ms ({files:.1f} in files)  seed {seed}  frame {number}")
    worst.sort(key=lambda f: f[1], reverse=True)
    print("\nframes with the most time in file calls: ms (of it in file calls), seed, frame")
    for wall, files, seed, number in worst[:10]:
        print(f"  {wall:.1f} ms ({files:.1f} in files)  seed {seed}  frame {number}")


if __name__ == "__main__":
    main()
