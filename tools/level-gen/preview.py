#!/usr/bin/env python3
"""Writes a throw-away look-book scene (assets/scenes/content_preview.json, never committed):
a row of prefabs (the five dinosaurs by default, playing one clip) under a fixed camera.

    python3 tools/level-gen/preview.py [clip] [view: side|front|back|top|three] [prefab,prefab,...]"""

import copy
import json
import os
import sys

sys.dont_write_bytecode = True

from sceneio import ASSETS, obj, comp, write_json  # noqa: E402

clip = sys.argv[1] if len(sys.argv) > 1 else "idle"
view = sys.argv[2] if len(sys.argv) > 2 else "side"
names = (sys.argv[3].split(",") if len(sys.argv) > 3 else
         ["Dino_TRex", "Dino_Raptor", "Dino_Triceratops", "Dino_Spinosaurus", "Dino_Stegosaurus"])
spacing = 10 if names[0].startswith("Dino_") else 6

objects = [
    obj("Sun", euler=(50, 325, 0), components=[comp("Light", color=[1, 0.96, 0.88], intensity=1.15)]),
    obj("Ground", position=(0, -0.5, 0), scale=(200, 1, 200), components=[
        comp("MeshRenderer", mesh="cube", color="#7cc75a"), comp("BoxCollider", size=[1, 1, 1])]),
]
for i, n in enumerate(names):
    with open(os.path.join(ASSETS, "prefabs", n + ".json")) as f:
        o = copy.deepcopy(json.load(f))
    o["name"] = "P%d" % i
    along = -(len(names) - 1) * spacing / 2 + i * spacing
    # Profiles need the row along z, seen from +x.
    o["position"] = [0, 0, along] if view in ("front", "back") else [along, 0, 0]
    o["components"] = [c for c in o.get("components", []) if c["type"] not in ("Controller", "Rigidbody", "Enemy",
                                                                                 "Explosion", "PowerPoleEffect")]
    for ch in o.get("children", []):
        for c in ch.get("components", []):
            if c["type"] == "Animation":
                c["clip"] = clip
    for c in o["components"]:
        if c["type"] == "Animation":
            c["clip"] = clip
    o["tag"] = "Untagged"
    for c in o["components"]:
        if c["type"] == "ParticleSystem":  # effects wait for a contact in the game; here they repeat
            c["playOnAwake"] = True
            c["loop"] = True
            if not c.get("rateOverTime"):
                c["rateOverTime"] = c.get("burstCount", 30) * 2
    objects.append(o)

width = (len(names) - 1) * spacing
cams = {
    "side": ((0, 4, width * 0.9 + 14), (4, 180, 0)),
    "front": ((width * 1.0 + 16, 4, 0), (4, 270, 0)),
    "back": ((-(width * 0.9 + 14), 4, 0), (4, 90, 0)),
    "three": ((width * 0.6 + 8, 9, width * 0.6 + 8), (18, 225, 0)),
    "top": ((0, width * 0.8 + 10, 0), (89.9, 0, 0)),
    "close": ((0, 4, 16), (8, 180, 0)),
}
pos, eul = cams[view]
objects.append(obj("Cam", tag="MainCamera", position=pos, euler=eul, components=[
    comp("Camera", fieldOfView=float(os.environ.get("FOV", "40")), farClipPlane=500, clearFlags=0, ambient=[0.5, 0.5, 0.55])]))
write_json("scenes/content_preview.json", {"objects": objects})
