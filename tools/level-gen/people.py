"""Clip sets of the town's people and the state machine of the walkers started by triggers."""


def person_clips(prefix=""):
    """Clips for the person model (parts LegL, LegR, ArmL, ArmR, Torso, Head). `prefix` names
    the model below the animated object ("Person/") for state machines on a parent."""
    p = lambda name: prefix + name
    return [
        {"name": "idle", "length": 3.0, "wrap": "loop", "interp": "smooth", "tracks": [
            {"path": p("Torso"), "rot": [[0, [0, 0, 0]], [1.5, [2, 0, 0]], [3, [0, 0, 0]]]},
            {"path": p("Head"), "rot": [[0, [0, -15, 0]], [1.0, [0, 20, 0]], [2.0, [5, 0, 0]], [3, [0, -15, 0]]]},
            {"path": p("ArmL"), "rot": [[0, [0, 0, -4]], [1.5, [0, 0, -8]], [3, [0, 0, -4]]]},
            {"path": p("ArmR"), "rot": [[0, [0, 0, 4]], [1.5, [0, 0, 8]], [3, [0, 0, 4]]]},
        ]},
        {"name": "walk", "length": 0.9, "wrap": "loop", "interp": "smooth", "tracks": [
            {"path": p("LegL"), "rot": [[0, [-28, 0, 0]], [0.45, [28, 0, 0]], [0.9, [-28, 0, 0]]]},
            {"path": p("LegR"), "rot": [[0, [28, 0, 0]], [0.45, [-28, 0, 0]], [0.9, [28, 0, 0]]]},
            {"path": p("ArmL"), "rot": [[0, [25, 0, 0]], [0.45, [-25, 0, 0]], [0.9, [25, 0, 0]]]},
            {"path": p("ArmR"), "rot": [[0, [-25, 0, 0]], [0.45, [25, 0, 0]], [0.9, [-25, 0, 0]]]},
            {"path": p("Torso"), "pos": [[0, [0, 0, 0]], [0.225, [0, 0.04, 0]], [0.45, [0, 0, 0]], [0.675, [0, 0.04, 0]], [0.9, [0, 0, 0]]]},
            {"path": p("Head"), "pos": [[0, [0, 0, 0]], [0.225, [0, 0.04, 0]], [0.45, [0, 0, 0]], [0.675, [0, 0.04, 0]], [0.9, [0, 0, 0]]]},
        ]},
        {"note": "Arms up, hopping on the spot: the town has seen the dinosaur.",
         "name": "panic", "length": 0.7, "wrap": "loop", "interp": "smooth", "tracks": [
            {"path": p("ArmL"), "rot": [[0, [0, 0, -150]], [0.35, [0, 0, -170]], [0.7, [0, 0, -150]]]},
            {"path": p("ArmR"), "rot": [[0, [0, 0, 170]], [0.35, [0, 0, 150]], [0.7, [0, 0, 170]]]},
            {"path": p("LegL"), "rot": [[0, [-10, 0, 0]], [0.35, [10, 0, 0]], [0.7, [-10, 0, 0]]]},
            {"path": p("LegR"), "rot": [[0, [10, 0, 0]], [0.35, [-10, 0, 0]], [0.7, [10, 0, 0]]]},
            {"path": p("Torso"), "pos": [[0, [0, 0, 0]], [0.175, [0, 0.12, 0]], [0.35, [0, 0, 0]], [0.525, [0, 0.12, 0]], [0.7, [0, 0, 0]]]},
            {"path": p("Head"), "pos": [[0, [0, 0, 0]], [0.175, [0, 0.12, 0]], [0.35, [0, 0, 0]], [0.525, [0, 0.12, 0]], [0.7, [0, 0, 0]]],
             "rot": [[0, [0, -20, 0]], [0.35, [0, 20, 0]], [0.7, [0, -20, 0]]]},
        ]},
        {"name": "wave", "length": 1.0, "wrap": "loop", "interp": "smooth", "tracks": [
            {"path": p("ArmR"), "rot": [[0, [0, 0, 140]], [0.25, [0, 0, 165]], [0.5, [0, 0, 140]], [0.75, [0, 0, 165]], [1.0, [0, 0, 140]]]},
            {"path": p("Head"), "rot": [[0, [0, 0, 5]], [0.5, [0, 0, -5]], [1.0, [0, 0, 5]]]},
        ]},
    ]


def jog_clip():
    """A jogger going round a circle of 4 units: the clip itself carries him, so his walker
    only has to start it (its own step towards the destination is a single frame's)."""
    n = 8
    import math
    pos, rot = [], []
    length = 8.1  # nine walk cycles of 0.9 s
    for i in range(n + 1):
        t = length * i / n
        a = 2 * math.pi * i / n
        pos.append([round(t, 3), [round(4 * math.sin(a), 3), 0, round(4 * math.cos(a) - 4, 3)]])
        rot.append([round(t, 3), [0, round(90 + 360 * i / n, 2), 0]])
    walk = person_clips()[1]
    tracks = [{"path": "", "pos": pos, "rot": rot}]
    # The legs and arms swing as in the walk, repeated over the lap.
    for tr in walk["tracks"]:
        keys = tr.get("rot") or tr.get("pos")
        channel = "rot" if "rot" in tr else "pos"
        rep = []
        for lap in range(9):
            for k in keys[:-1]:
                rep.append([round(lap * 0.9 + k[0], 3), k[1]])
        rep.append([length, keys[-1][1]])
        tracks.append({"path": tr["path"], channel: rep})
    return {"name": "jog", "length": length, "wrap": "loop", "tracks": tracks}


WALKER_CONTROLLER = {
    "note": "Walkers stand until their trigger sets Walk, then walk for the rest of the level.",
    "parameters": [{"name": "Walk", "type": "bool", "default": False}],
    "default": "Idle",
    "states": [{"name": "Idle", "clip": "idle", "loop": True}, {"name": "Walk", "clip": "walk", "loop": True}],
    "transitions": [
        {"from": "Idle", "to": "Walk", "duration": 0.2, "conditions": [{"param": "Walk", "mode": "if"}]},
        {"from": "Walk", "to": "Idle", "duration": 0.3, "conditions": [{"param": "Walk", "mode": "ifnot"}]},
    ],
}
