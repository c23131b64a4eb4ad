#!/usr/bin/env python3
"""Writes the level content: prefabs (assets/prefabs/), clip sets and the walkers' state
machine (assets/anims/), town and HUD pictures (assets/pictures/town.json, level_hud.json)
and the scenes "level1", "level2" and "WaterDemo" (assets/scenes/). Run from anywhere:

    python3 tools/level-gen/generate.py          # write everything, print the target tally
    python3 tools/level-gen/generate.py --check  # only print the tally
    python3 tools/level-gen/generate.py --compare  # write nothing; fail if a file differs

The JSON it writes is what the game loads and what review reads; this script is only the
quickest way to keep two hundred props consistent."""

import math
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import dinos  # noqa: E402
import levels
import level2
import people
import pictures
import props
import waterdemo
import town as town_mod
from sceneio import same_as_file, write_json

# Targets per level (trees, "PoleMe" props, people, cars), as the level manager's table.
TARGETS = [
    (1, 1, 1, 1), (1, 1, 1, 2), (2, 1, 2, 2), (2, 2, 2, 1), (3, 2, 4, 3), (3, 3, 2, 4), (5, 2, 4, 4), (4, 5, 4, 6),
    (7, 2, 3, 7), (4, 5, 3, 8), (8, 4, 5, 6), (6, 5, 7, 7), (10, 4, 5, 8), (8, 5, 8, 12), (8, 5, 8, 10),
]
KINDS = ["trees", "signs", "people", "cars"]


def needed(scene_index):
    """At least one and a half times the largest count of each kind over the levels played in
    the scene (odd levels in level1, even levels in level2)."""
    out = {}
    for k, kind in enumerate(KINDS):
        top = max(TARGETS[lv - 1][k] for lv in range(1, 16) if (lv % 2 == 1) == (scene_index == 1))
        out[kind] = math.ceil(top * 1.5)
    return out


def write(relpath, doc, written, differing=None):
    written.append("assets/" + relpath)
    if differing is None:
        write_json(relpath, doc)
    elif not same_as_file(relpath, doc):
        differing.append("assets/" + relpath)


def main():
    check_only = "--check" in sys.argv
    # Hand edits of the files it writes would be lost at the next run: --compare catches them.
    differing = [] if "--compare" in sys.argv else None
    written = []
    prefab_docs = {name: fn() for name, fn in props.PREFABS.items()}
    dino_prefabs, dino_sets = dinos.build()
    prefab_docs.update(dino_prefabs)

    scenes = {"level1": levels.level1(prefab_docs), "level2": level2.level2(prefab_docs)}
    ok = True
    for i, (name, (doc, town)) in enumerate(scenes.items(), start=1):
        need = needed(i)
        have = town.summary()
        line = ", ".join("%s %d/%d" % (k, have.get(k, 0), need[k]) for k in KINDS)
        print("%s: %s; %d props, %d static pieces" % (name, line, len(town.props), len(town.static)))
        for a, b in town_mod.overlaps(town) + town_mod.on_roads(town) + town_mod.route_blockers(town):
            print("  %s and %s overlap" % (a, b))
        for k in KINDS:
            if have.get(k, 0) < need[k]:
                ok = False
                print("  not enough %s in %s" % (k, name))
    if check_only:
        return 0 if ok else 1

    for name, doc in prefab_docs.items():
        write("prefabs/%s.json" % name, doc, written, differing)
    for name, doc in dino_sets.items():
        write("anims/%s.json" % name, doc, written, differing)
    write("anims/person.json", {"clips": people.person_clips() + [people.jog_clip()]}, written, differing)
    write("anims/person_walker.json", {"clips": people.person_clips("Person/")}, written, differing)
    pair = people.person_clips("Person/")
    for clip, extra in zip(pair, people.person_clips("Person2/")):
        clip["tracks"] = clip["tracks"] + extra["tracks"]
    write("anims/pair_walker.json", {"clips": pair}, written, differing)
    write("anims/controllers/walker.json", people.WALKER_CONTROLLER, written, differing)
    write("pictures/town.json", pictures.town(), written, differing)
    write("pictures/level_hud.json", pictures.hud(), written, differing)
    for name, (doc, _) in scenes.items():
        write("scenes/%s.json" % name, doc, written, differing)
    write("scenes/WaterDemo.json", waterdemo.waterdemo(), written, differing)
    if "--list" in sys.argv:
        print("\n".join(written))
    if differing:
        print("not what this script makes (edit the script, then run it):\n  " + "\n  ".join(differing))
        return 1
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
