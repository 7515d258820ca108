#!/usr/bin/env python3
"""Measures the difficulty curve of the authored levels and writes it as docs/level-curve.md.

    tools/level-curve.py [--build build-release] [--seeds 20] [--jobs 4] [--levels 1-150] [--out FILE]

--levels takes the game's list form (e.g. 130,132,145 or 1-10,150).

Every level is played headless by the bot with both skills, once per seed (seeds 1..N): the casual
player (--bot-skill casual), whose win rate is the curve, and the expert (the default bot). With a
seed each level draws from the seed and its own number, so one game per seed plays every level and
any row can be replayed alone (`quarvel --headless --bot-skill casual --autoplay L --seed S`); the
table keeps each seed's result for that (W a win, T lost on time, F lost with a full tray) and a
test replays a sample of them. Beside the rates the table counts each bot's presses on each booster,
and how the games in which it pressed one ended. At most --jobs games run at once.
"""
import argparse
import json
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LETTERS = {"win": "W", "lose_time": "T", "lose_tray": "F"}
BANDS = [(1, 10), (11, 50), (51, 99), (100, 150)]
SKILLS = ("casual", "expert")
# The booster counts of a report line, in the order the table shows them.
BOOSTERS = [("magnet", "magnets_used"), ("undo", "undos_used"), ("shuffle", "shuffles_used")]


def play(game, skill, seed, levels):
    """Results of one game: {level: (letter, presses on each booster in BOOSTERS' order)}."""
    with tempfile.TemporaryDirectory(prefix="quarvel-curve-") as data:
        run = subprocess.run([str(game), "--headless", "--bot-skill", skill, "--autoplay", levels,
                              "--seed", str(seed), "--data-dir", data],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
    results = {}
    for line in run.stdout.splitlines():
        report = json.loads(line)
        results[report["level"]] = (LETTERS.get(report["result"], "?"),
                                     tuple(report.get(key, 0) for _, key in BOOSTERS))
    return results


def level_lines(tool, resources):
    """{level: (objects, kinds, seconds)} from quarvel-tool levels."""
    run = subprocess.run([str(tool), "levels", str(resources)], stdout=subprocess.PIPE, text=True, check=True)
    rows = {}
    for line in run.stdout.splitlines():
        if not line.startswith("Level") or ":" not in line:
            continue
        name, rest = line.split(":", 1)
        fields = dict(part.strip().split(" ", 1) for part in rest.split(","))
        rows[int(name[len("Level"):])] = (int(fields["objects"]), int(fields["kinds"]),
                                          int(fields["time"].split()[0]))
    return rows


def parse_levels(text):
    levels = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        levels += [n for n in range(int(first), int(last or first) + 1) if n not in levels]
    return levels


def commit():
    run = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE,
                         text=True, check=False)
    return run.stdout.strip() or "unknown"


def rate(letters):
    return 100.0 * letters.count("W") / len(letters)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--levels", default="1-150")
    parser.add_argument("--out", default=str(ROOT / "docs" / "level-curve.md"))
    args = parser.parse_args()

    build = (ROOT / args.build) if not Path(args.build).is_absolute() else Path(args.build)
    game, tool = build / "App" / "quarvel", build / "App" / "quarvel-tool"
    levels = parse_levels(args.levels)
    assets = level_lines(tool, ROOT / "Assets" / "Resources")
    seeds = range(1, args.seeds + 1)
    games = [(skill, seed) for skill in SKILLS for seed in seeds]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        played = list(pool.map(lambda g: play(game, g[0], g[1], args.levels), games))
    results = {skill: {n: "" for n in levels} for skill in SKILLS}
    # Per skill and booster: [presses, games with a press, wins among those games].
    boosters = {skill: {name: [0, 0, 0] for name, _ in BOOSTERS} for skill in SKILLS}
    for (skill, _), result in zip(games, played):
        for n in levels:
            letter, presses = result.get(n, ("?", (0,) * len(BOOSTERS)))
            results[skill][n] += letter
            for (name, _), count in zip(BOOSTERS, presses):
                if count:
                    counts = boosters[skill][name]
                    counts[0] += count
                    counts[1] += 1
                    counts[2] += letter == "W"

    command = "tools/level-curve.py --seeds %d --levels %s" % (args.seeds, args.levels)
    out = ["# The difficulty curve", "",
           "Made by `%s` from a Release build (`%s`) at commit %s: every level played headless once per"
           " seed (seeds 1 to %d) by the casual bot (`--bot-skill casual`) and by the expert (the default"
           " bot). Win rates are in per cent; *casual by seed* is each seed's result in order"
           " (W a win, T lost on time, F lost with a full tray)."
           % (command, args.build, commit(), args.seeds), "",
           "| band | casual win rate | expert win rate |", "| --- | --- | --- |"]
    for first, last in BANDS:
        band = [n for n in levels if first <= n <= last]
        if band:
            casual = "".join(results["casual"][n] for n in band)
            expert = "".join(results["expert"][n] for n in band)
            out.append("| %d–%d | %.0f %% | %.0f %% |" % (first, last, rate(casual), rate(expert)))
    out += ["", "Boosters the bots pressed, over all %d games of each skill (a bot presses only the free"
            " charges a level gives, never buys one):" % (len(levels) * args.seeds), "",
            "| bot | booster | presses | games with a press | won of those |", "| --- | --- | --- | --- | --- |"]
    for skill in SKILLS:
        for name, _ in BOOSTERS:
            presses, used, won = boosters[skill][name]
            out.append("| %s | %s | %d | %d | %s |" % (skill, name, presses, used,
                                                      "%d (%.0f %%)" % (won, 100.0 * won / used) if used else "–"))
    summary = len(out)
    out += ["", "| level | objects | kinds | time (s) | casual win rate | expert win rate | casual by seed |",
            "| --- | --- | --- | --- | --- | --- | --- |"]
    for n in levels:
        objects, kinds, seconds = assets[n]
        out.append("| %d | %d | %d | %d | %.0f | %.0f | %s |" % (
            n, objects, kinds, seconds, rate(results["casual"][n]), rate(results["expert"][n]), results["casual"][n]))
    Path(args.out).write_text("\n".join(out) + "\n")
    print("\n".join(out[:summary]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
