#!/usr/bin/env python3
"""Writes the 150 authored level assets, Assets/Resources/Levels/Level01.json .. Level150.json.

The files are committed; the game never runs this. Run it again after changing the curve below,
review the diff, and measure the curve again (tools/level-curve.py). The output is the same on
every run (a fixed seed per level).

The curve, as measured with the casual bot (--bot-skill casual):
- Levels 1 to 10 are the introduction (INTRO below): each brings one thing a new player has not met
  yet, on a real heap from the first level on, and a casual player wins them nearly always.
- From level 11 on, levels get harder in waves: every fifth level is a hard one (a tighter clock,
  more goal kinds, more filler), the level after it a breather; in between the pressure grows
  slowly. New kinds join until all 27 are in play, so later heaps hold more kinds and more filler
  kinds that carry no goal. The last fifty levels aim at a casual win rate of about two in three.

Counts and goals are multiples of 3 (every object can be matched) and a goal never asks for more
objects than its kind spawns. Times stay within the 60..300 s a level's time is clamped to.
"""
import json
import random
from pathlib import Path

LEVEL_COUNT = 150
# Booster types, as the level records give them.
MAGNET, UNDO, SHUFFLE = 0, 1, 2
MAX_GOAL_KINDS = 8  # the goal bar above the bowl shows eight badges
MAX_OBJECTS = 200  # what the bowl holds with room to spare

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


# The first ten levels: (objects, free magnets, seconds), each with the one thing it brings. Every
# heap is some sixty objects or more, enough to lie on each other across the whole floor; the goals
# stay small, so most of the heap is what a new player looks through.
INTRO = [
    # The first heap: sixty-six objects of three round kinds lying on each other; apples to find.
    ([entry("APPLE", 24, 6), entry("CUP", 21, 3), entry("DONUT", 21, 3)], 0, 150),
    # A decoy: carrots fill the bowl (and the tray, if tapped) but are no goal.
    ([entry("APPLE", 18, 6), entry("DONUT", 18, 6), entry("CARROT", 30, 0)], 0, 150),
    # A new kind, the button, and a fourth kind in play.
    ([entry("BUTTON", 18, 6), entry("CUP", 15, 3), entry("APPLE", 15, 3), entry("CARROT", 18, 3)], 0, 150),
    # A tighter time: about as much to collect as before in a minute and a half.
    ([entry("DONUT", 18, 6), entry("BUTTON", 15, 3), entry("CUP", 15, 3), entry("APPLE", 18, 0)], 0, 90),
    # The first free magnet, and a new kind: the case.
    ([entry("CASE", 18, 6), entry("APPLE", 18, 6), entry("BUTTON", 15, 3), entry("DONUT", 18, 0)], 1, 150),
    # A deeper heap: ninety objects, goals buried under the rest.
    ([entry("CARROT", 24, 6), entry("CASE", 24, 6), entry("CUP", 21, 0), entry("APPLE", 21, 0)], 0, 180),
    # A new kind, the cactus, and five kinds at once.
    ([entry("CACTUS", 15, 6), entry("BUTTON", 15, 3), entry("DONUT", 15, 6), entry("CASE", 15, 0),
      entry("CARROT", 15, 3)], 0, 180),
    # Two decoys beside a new kind, the cheese.
    ([entry("CHEESE", 15, 6), entry("APPLE", 18, 0), entry("CACTUS", 15, 6), entry("CUP", 18, 0),
      entry("BUTTON", 12, 3)], 0, 180),
    # A new kind, the bird, and the first goal of three threes.
    ([entry("BIRD", 15, 6), entry("CHEESE", 12, 3), entry("CARROT", 18, 9), entry("CASE", 15, 3),
      entry("DONUT", 12, 0)], 0, 200),
    # A breather with a new kind, the notebook, and a magnet for it.
    ([entry("NOTEBOOK", 15, 6), entry("BIRD", 15, 3), entry("CACTUS", 18, 0), entry("APPLE", 18, 0)], 1, 150),
]

# How long the casual player (--bot-skill casual) takes for a level, measured from its wins with
# every clock at 300 s (levels 11 to 150, four seeds each): seconds per goal object and per filler
# object (the filler is what it digs through and waits on while the goals lie buried).
SECONDS_PER_GOAL = 0.79
SECONDS_PER_FILLER = 0.50
# The spread of those players around that time, as measured: the share p of the wins that took at
# most RATIO times the typical time, for each (p, RATIO). A level's clock is the typical time
# times the ratio at its target win rate.
SPREAD = [(0.0, 0.62), (0.05, 0.73), (0.1, 0.77), (0.25, 0.857), (0.4, 0.945), (0.5, 1.0), (0.6, 1.049),
          (0.75, 1.124), (0.9, 1.214), (0.95, 1.302), (1.0, 1.45)]


def lerp(a, b, t):
    return a + (b - a) * t


def target(n):
    """The casual win rate level n (11 on) is made for: from about nine in ten down to two in
    three over the game, a hard level every fifth level and a breather after it."""
    rate = lerp(0.92, 0.69, ((n - 11) / (LEVEL_COUNT - 11)) ** 0.9)
    if n % 5 == 0:
        rate -= 0.18
    elif n % 5 == 1:
        rate += 0.08
    return min(0.97, rate)


# Seconds added to a level whose measured win rate fell well below its target: what the model of
# the clock above misses about its heap (measured with tools/level-curve.py, 20 seeds). Each is the
# time that SPREAD says takes the measured rate to the target.
CLOCK_CORRECTIONS = {
    55: 8,  # six goal kinds of eight: 30 % at 87 s against a target of 62 %
    130: 11,  # twelve kinds: 30 % at 120 s against 54 %
    132: 24,  # 35 % at 117 s against 72 %
    145: 17,  # thirteen kinds: 30 % at 123 s against 52 %
}


def clock(objects, rate):
    """Seconds for a level of these objects that the given share of casual players can make."""
    goals = sum(o["goal"] for o in objects)
    filler = sum(o["count"] for o in objects) - goals
    typical = SECONDS_PER_GOAL * goals + SECONDS_PER_FILLER * filler
    for (p0, r0), (p1, r1) in zip(SPREAD, SPREAD[1:]):
        if rate <= p1:
            ratio = lerp(r0, r1, (rate - p0) / (p1 - p0))
            break
    return int(min(300, max(60, round(typical * ratio))))


def level(n):
    """The record of level n (1-based)."""
    if n <= len(INTRO):
        objects, magnets, seconds = INTRO[n - 1]
        boosters = [{"type": MAGNET, "count": magnets}] if magnets else []
        return {"Objects": objects, "Boosters": boosters, "Time": seconds}
    rng = random.Random(1000 + n)
    t = (n - 11) / (LEVEL_COUNT - 11)  # 0 at level 11, 1 at the last
    rate = target(n)
    hard = n % 5 == 0

    # Kinds met so far: the introduction's ten, then one more about every fourth level until all
    # 27 are in; the newest one always in the level that brings it. Hard levels bring one more.
    known = min(len(KINDS), 10 + (n - 8) // 4)
    pool = KINDS[:known]
    kinds = min(known, round(lerp(5, 12, t)) + (1 if hard else 0))
    chosen = [pool[-1]] if (n - 8) % 4 == 0 else []
    rest = [k for k in pool if k not in chosen]
    chosen += rng.sample(rest, kinds - len(chosen))
    rng.shuffle(chosen)

    # Objects of one kind: about five threes, so that even the first of these levels asks for
    # enough taps to need more than the shortest clock; the heap never outgrows the bowl.
    objects = [{"type": value, "count": 3 * round(5 + rng.uniform(-0.7, 0.7)), "goal": 0} for _, value in chosen]
    while sum(o["count"] for o in objects) > MAX_OBJECTS:
        max(objects, key=lambda o: o["count"])["count"] -= 3

    # Goal kinds: four in five of the kinds at first, three in five late in the game; the rest is
    # filler. A goal asks for most of its kind, all of it in a hard level.
    goal_kinds = min(MAX_GOAL_KINDS, max(3, round(kinds * lerp(0.8, 0.6, t))))
    # A goal leaves at least one three of its kind in the bowl: an object can come to rest where
    # no one can reach it, and a goal that needs every last one could then never be met.
    share = lerp(0.7, 0.85, t) + (0.1 if hard else 0)
    for o in objects[:goal_kinds]:
        o["goal"] = max(3, min(o["count"] - 3, 3 * round(o["count"] * share / 3)))
    rng.shuffle(objects)

    # A hard level gives a free magnet; from level 15 on also, in turn, a free undo (15, 25, ...)
    # or a free shuffle (20, 30, ...), so that players meet the other two boosters for free.
    boosters = []
    if hard:
        boosters.append({"type": MAGNET, "count": 1})
        if n >= 15:
            boosters.append({"type": UNDO if n % 10 == 5 else SHUFFLE, "count": 1})
    seconds = min(300, clock(objects, rate) + CLOCK_CORRECTIONS.get(n, 0))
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
        free = {b["type"]: b["count"] for b in record["Boosters"]}
        print("Level%02d kinds %2d objects %3d goals %3d time %3d magnets %d undos %d shuffles %d" % (
            n, len(record["Objects"]), objects, goals, record["Time"], free.get(MAGNET, 0), free.get(UNDO, 0),
            free.get(SHUFFLE, 0)))


if __name__ == "__main__":
    main()
