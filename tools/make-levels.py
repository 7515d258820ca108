#!/usr/bin/env python3
"""Writes the 69 authored level assets, Assets/Resources/Levels/Level01.json .. Level69.json.

The files are committed; the game never runs this. Run it again after changing the curve below
and review the diff. The output is the same on every run (a fixed seed per level).

The curve: the first ten levels are written out by hand (INTRO below), each bringing one thing a
new player has not met yet: a kind, a decoy kind that is no goal, a tighter time, the first free
magnet. From level 11 every level adds kinds and objects until the last third of the game plays
with 12 to 14 kinds and up to about 190 objects. Every tenth level is a breather, lighter than
the levels around it. Counts and goals are multiples of 3 (so every object can be matched) and
a goal never asks for more objects than its kind spawns. Some kinds in later levels carry no goal:
they are there to fill the tray. Time grows with the number of goal objects, within 60..300 s.
"""
import json
import random
from pathlib import Path

LEVEL_COUNT = 69
MAGNET = 0

# The object kinds and their numbers, in the order new players meet them: round, easy to tell
# apart first, look-alikes (tomato after apple, lemon after cheese, pie after pizza) later.
KINDS = [
    ("APPLE", 2), ("CUP", 12), ("DONUT", 13), ("CARROT", 9), ("BUTTON", 5), ("CASE", 10),
    ("CACTUS", 6), ("CHEESE", 11), ("BIRD", 3), ("NOTEBOOK", 19), ("SPOON", 25), ("HUT", 15),
    ("CAN", 7), ("CANDY", 8), ("PIZZA", 23), ("BOW", 4), ("MAGNIFYING_GLASS", 18), ("JELLY", 16),
    ("POT", 24), ("STRAWBERRY", 27), ("PICTURE", 21), ("FOOT", 14), ("SPRAY", 26), ("LEMON", 17),
    ("PEPPER", 20), ("TOMATO", 28), ("PIE", 22),
]


def kind(name):
    return dict(KINDS)[name]


def entry(name, count, goal):
    return {"type": kind(name), "count": count, "goal": goal}


# The first ten levels: (objects, free magnets, seconds), each with the one thing it brings.
INTRO = [
    # Three round, easy kinds of two threes each; one three of each to collect.
    ([entry("APPLE", 6, 3), entry("CUP", 6, 3), entry("DONUT", 6, 3)], 0, 90),
    # A new kind: the carrot, long and thin, in place of the cup.
    ([entry("DONUT", 6, 3), entry("CARROT", 6, 3), entry("APPLE", 9, 6)], 0, 90),
    # A new kind: the button, and a fourth kind in play.
    ([entry("BUTTON", 6, 3), entry("APPLE", 6, 3), entry("CUP", 9, 6), entry("CARROT", 6, 3)], 0, 110),
    # The first decoy: cups fill the bowl (and the tray) but are no goal.
    ([entry("CARROT", 9, 6), entry("CUP", 9, 0), entry("DONUT", 9, 6), entry("BUTTON", 6, 3)], 0, 110),
    # The first free magnet, and a new kind: the case.
    ([entry("CASE", 6, 3), entry("APPLE", 9, 6), entry("BUTTON", 9, 6), entry("DONUT", 6, 3)], 1, 110),
    # A tighter time: as much to collect as level 5 in 80 seconds.
    ([entry("CARROT", 9, 6), entry("CASE", 9, 6), entry("CUP", 6, 3), entry("APPLE", 6, 3)], 0, 80),
    # A new kind, the cactus, and five kinds at once.
    ([entry("CACTUS", 6, 3), entry("BUTTON", 6, 3), entry("DONUT", 9, 6), entry("CASE", 6, 0),
      entry("CARROT", 9, 6)], 0, 120),
    # A new kind: the cheese, with two decoys.
    ([entry("CHEESE", 9, 6), entry("APPLE", 9, 0), entry("CACTUS", 9, 6), entry("CUP", 9, 0),
      entry("BUTTON", 6, 3)], 0, 115),
    # A new kind, the bird, and the first goal of three threes.
    ([entry("BIRD", 9, 6), entry("CHEESE", 6, 3), entry("CARROT", 12, 9), entry("CASE", 9, 3),
      entry("DONUT", 6, 0)], 0, 125),
    # A breather with a new kind, the notebook, and a magnet for it.
    ([entry("NOTEBOOK", 6, 3), entry("BIRD", 6, 3), entry("CACTUS", 6, 0)], 1, 75),
]


def lerp(a, b, t):
    return a + (b - a) * t


def level(n):
    """The record of level n (1-based)."""
    if n <= len(INTRO):
        objects, magnets, seconds = INTRO[n - 1]
        boosters = [{"type": MAGNET, "count": magnets}] if magnets else []
        return {"Objects": objects, "Boosters": boosters, "Time": seconds}
    rng = random.Random(1000 + n)
    t = (n - 1) / (LEVEL_COUNT - 1)  # 0 at the first level, 1 at the last
    breather = n % 10 == 0

    kinds = 3 if n <= 2 else 4 if n <= 6 else round(lerp(5, 14, min(1.0, (n - 7) / 52)))
    # Objects of one kind, in threes: 2 threes at the start, up to 5 late in the game.
    threes = lerp(2, 4.6, t ** 0.8)
    if breather:
        kinds = max(3, kinds - 3)
        threes = max(2, threes - 1)

    # Kinds already met (a new kind joins roughly every other level until all 27 are in play),
    # the newest one always in the level that introduces it.
    # (The introduction has met the first ten kinds.)
    known = min(len(KINDS), max(len({o["type"] for objects, _, _ in INTRO for o in objects}),
                                3 + (n - 1) // 2 + (n - 1) // 6))
    pool = KINDS[:known]
    chosen = [pool[-1]] if known > 3 else []
    rest = [k for k in pool if k not in chosen]
    chosen += rng.sample(rest, kinds - len(chosen))
    rng.shuffle(chosen)

    objects = []
    for i, (_, value) in enumerate(chosen):
        count = 3 * max(2, round(threes + rng.uniform(-0.8, 0.8)))
        objects.append({"type": value, "count": count, "goal": 0})

    # Goals: every kind early on; later a share of the kinds stays goal-free filler.
    goal_kinds = kinds if n <= 8 else max(3, round(kinds * lerp(0.8, 0.55, t)))
    for entry in objects[:goal_kinds]:
        if n <= 4:
            entry["goal"] = 3 * (1 if n <= 2 else rng.choice([1, 2]))
        else:
            share = lerp(0.5, 0.85, t)
            entry["goal"] = max(3, min(entry["count"], 3 * round(entry["count"] * share / 3)))
    rng.shuffle(objects)

    boosters = []
    if n >= 5 and n % 5 == 0:
        boosters.append({"type": MAGNET, "count": 2 if n >= 45 else 1})

    goal_total = sum(o["goal"] for o in objects)
    seconds = 60 + 2.6 * goal_total + 0.25 * sum(o["count"] for o in objects)
    seconds = int(min(300, max(60, 5 * round(seconds / 5))))
    return {"Objects": objects, "Boosters": boosters, "Time": seconds}


def write(path, record):
    # One entry per line: easy to read and to diff.
    lines = ["{", '  "Objects": [']
    lines.append(",\n".join("    " + json.dumps(o, separators=(", ", ": ")) for o in record["Objects"]))
    lines.append("  ],")
    boosters = ", ".join(json.dumps(b, separators=(", ", ": ")) for b in record["Boosters"])
    lines.append('  "Boosters": [' + boosters + "],")
    lines.append('  "Time": %d' % record["Time"])
    lines.append("}")
    path.write_text("\n".join(lines) + "\n")


def main():
    out = Path(__file__).resolve().parent.parent / "Assets" / "Resources" / "Levels"
    out.mkdir(parents=True, exist_ok=True)
    for n in range(1, LEVEL_COUNT + 1):
        record = level(n)
        write(out / ("Level%02d.json" % n), record)
        objects = sum(o["count"] for o in record["Objects"])
        goals = sum(o["goal"] for o in record["Objects"])
        print("Level%02d kinds %2d objects %3d goals %3d time %3d magnets %d" % (
            n, len(record["Objects"]), objects, goals, record["Time"],
            sum(b["count"] for b in record["Boosters"])))


if __name__ == "__main__":
    main()
