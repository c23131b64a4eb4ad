"""The five dinosaurs: a model of named parts for each, and its clip set ("idle", "run",
"bite", "die").

Layout of every dinosaur prefab (root at the feet, facing +z):
  <root>        tag "Player": Rigidbody (rotation frozen), capsule collider, Controller
    Model       tag "DinoDie": Animation with the species' clip set; all animated parts
    CamLookAt   the point the follow camera looks at: above the shoulders, a little ahead
Pivots (Body, Neck, Head, Jaw, Tail1, Tail2, legs) carry no mesh; their drawn parts are
children, so a pivot's rotation turns its meshes about the joint."""

import palette as P
from sceneio import obj, comp, part, capsule

DINOS = {}  # prefab name -> (prefab builder, clip set name, clip builder)


# ---------------------------------------------------------------- shared pieces
def eyes(x, y, z, size=0.3):
    out = []
    for side, sx in (("L", -1), ("R", 1)):
        out.append(part("Eye" + side, "sphere", P.WHITE, (sx * x, y, z), (size * 0.6, size, size)))
        out.append(part("Pupil" + side, "sphere", "#111111", (sx * (x + size * 0.22), y + 0.02, z + size * 0.18),
                        (size * 0.3, size * 0.5, size * 0.5)))
    return out


def leg(side, hip, thigh_len, shin_len, color, foot_color, thick=1.0, foot_len=1.1):
    """A hind or fore leg hanging from `hip`: Thigh pivot -> Shin pivot -> foot."""
    sx = -1 if side == "L" else 1
    shin = obj("Shin", position=(0, -thigh_len, 0.1 * thick), children=[
        part("Mesh", "capsule", color, (0, -shin_len / 2, -0.05), (0.55 * thick, shin_len / 2 + 0.2, 0.6 * thick)),
        part("Foot", "cube", _darker(color, 0.85), (0, -shin_len + 0.12, 0.25), (0.75 * thick, 0.28, foot_len)),
        part("Claws", "cube", P.OFFWHITE, (0, -shin_len + 0.08, 0.25 + foot_len / 2 + 0.05), (0.7 * thick, 0.14, 0.16)),
    ])
    return obj("Leg" + side, position=(sx * hip[0], hip[1], hip[2]), children=[
        part("Thigh", "sphere", color, (0, -thigh_len / 2 + 0.1, 0.05), (0.95 * thick, thigh_len + 0.5, 1.3 * thick)),
        shin,
    ])


def dinosaur_root(name, model_children, cam_look_at, collider):
    return obj(name, tag="Player", components=[
        comp("Rigidbody", mass=80, drag=0, angularDrag=0.05, useGravity=True, constraints=112),
        collider,
        comp("Controller"),
    ], children=[
        obj("Model", tag="DinoDie", components=[], children=model_children),
        obj("CamLookAt", position=cam_look_at),
    ])


def with_animation(root, clip_set):
    model = root["children"][0]
    model["components"] = [comp("Animation", clipSet=clip_set, clip="idle", playAutomatically=True)]
    return root


# ---------------------------------------------------------------- bipeds
def biped(name, c, belly, spots, *, scale=1.0, hip_h=2.4, body=(2.0, 2.0, 3.6), neck_len=1.0, head=(1.3, 1.1, 1.9),
          snout=(1.1, 0.6, 1.0), tail=(1.3, 2.4), arm=0.8, extras=None, head_extras=None, leg_thick=1.0):
    s = scale
    bx, by, bz = body
    head_kids = [
        part("Skull", "cube", c, (0, 0.2, 0.55), head),
        part("Snout", "cube", c, (0, 0.05, 0.55 + head[2] / 2 + snout[2] / 2 - 0.1), snout),
        part("Teeth", "cube", P.WHITE, (0, -0.28, 0.55 + head[2] / 2 + snout[2] / 2 - 0.1), (snout[0] * 0.92, 0.14, snout[2] * 0.9)),
        part("Mouth", "cube", "#c62828", (0, -0.3, 0.55 + head[2] / 2), (head[0] * 0.7, 0.12, head[2] + snout[2] * 0.4)),
        obj("Jaw", position=(0, -0.35, 0.1), children=[
            part("Mesh", "cube", _darker(c, 0.88), (0, -0.12, 0.45 + head[2] / 2), (head[0] * 0.84, 0.34, head[2] + snout[2] * 0.55)),
            part("LowerTeeth", "cube", P.WHITE, (0, 0.07, 0.45 + head[2] / 2 + 0.1), (head[0] * 0.7, 0.1, head[2] + snout[2] * 0.4)),
        ]),
        part("Nostril", "sphere", "#222222", (0, 0.3, 0.55 + head[2] / 2 + snout[2] - 0.12), (0.5, 0.12, 0.1)),
    ] + eyes(head[0] / 2 - 0.02, 0.45, 0.7, 0.32) + (head_extras or [])
    neck = obj("Neck", position=(0, by * 0.22, bz * 0.38), children=[
        part("Mesh", "sphere", c, (0, neck_len * 0.35, neck_len * 0.3), (bx * 0.6, neck_len * 1.5, neck_len * 1.4),
             euler=(-35, 0, 0)),
        obj("Head", position=(0, neck_len * 0.85, neck_len * 0.75), children=head_kids),
    ])
    tail2 = obj("Tail2", position=(0, -0.05, -tail[1] * 0.85), children=[
        part("Mesh", "cone", c, (0, 0, -tail[1] * 0.55), (tail[0] * 0.75, tail[1] * 1.2, tail[0] * 0.6), euler=(-90, 0, 0)),
    ])
    tail1 = obj("Tail1", position=(0, 0.1, -bz * 0.4), euler=(-6, 0, 0), children=[
        part("Mesh", "sphere", c, (0, 0, -tail[1] * 0.45), (tail[0], tail[0] * 0.95, tail[1] * 1.1)),
        tail2,
    ])
    arms = []
    for side, sx in (("L", -1), ("R", 1)):
        arms.append(obj("Arm" + side, position=(sx * bx * 0.38, -by * 0.1, bz * 0.3), children=[
            part("Mesh", "capsule", c, (0, -arm * 0.3, arm * 0.25), (0.28, arm * 0.45, 0.28), euler=(-50, 0, 0)),
            part("Claw", "cone", P.OFFWHITE, (0, -arm * 0.55, arm * 0.55), (0.18, 0.25, 0.18), euler=(120, 0, 0)),
        ]))
    body_kids = [
        part("Torso", "sphere", c, (0, 0, 0.1), body, euler=(-10, 0, 0)),
        part("Belly", "sphere", belly, (0, -by * 0.16, bz * 0.12), (bx * 0.8, by * 0.75, bz * 0.72), euler=(-10, 0, 0)),
    ]
    for i, (x, y, z) in enumerate(spots):
        body_kids.append(part("Spot%d" % i, "sphere", _darker(c), (x * bx / 2 * 0.8, y * by / 2 * 0.86, z * bz / 2),
                              (0.7, 0.35, 0.8)))
    body_kids += [neck, tail1] + arms + (extras or [])
    model = [
        obj("Body", position=(0, hip_h + 0.2, 0), children=body_kids),
        leg("L", (bx * 0.4, hip_h, -0.1), hip_h * 0.5, hip_h * 0.5, c, belly, leg_thick),
        leg("R", (bx * 0.4, hip_h, -0.1), hip_h * 0.5, hip_h * 0.5, c, belly, leg_thick),
    ]
    model = _scaled(model, s)
    top = (hip_h + by * 0.5) * s
    root = dinosaur_root(name, model, (0, top + 1.2, 2.0 * s),
                         capsule(1.3 * s, max(bz + 2.0, 5.0) * s, 2, (0, 1.3 * s, 0.4 * s)))
    return root


def _darker(hex_colour, f=0.72):
    v = [int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(x * f) for x in v)


def _scaled(children, s):
    """Scales a model by moving and sizing parts rather than by a scaled parent, so clips keep
    their units and pivots keep a unit scale."""
    if s == 1.0:
        return children
    out = []
    for ch in children:
        ch = dict(ch)
        if "position" in ch:
            ch["position"] = [round(x * s, 3) for x in ch["position"]]
        if ch.get("components"):
            ch["scale"] = [round(x * s, 3) for x in ch.get("scale", [1, 1, 1])]
        if ch.get("children"):
            ch["children"] = _scaled(ch["children"], s)
        out.append(ch)
    return out


def biped_clips(hip_h=2.4, run_len=0.8, stride=32, sail=False, tail_swing=8):
    L = run_len
    h = L / 2
    clips = [
        {"name": "idle", "length": 2.4, "wrap": "loop", "interp": "smooth", "tracks": [
            {"path": "Body", "pos": [[0, [0, 0, 0]], [1.2, [0, 0.06, 0]], [2.4, [0, 0, 0]]],
             "rot": [[0, [0, 0, 0]], [1.2, [-2, 0, 0]], [2.4, [0, 0, 0]]]},
            {"path": "Body/Neck", "rot": [[0, [0, 0, 0]], [1.2, [-5, 0, 0]], [2.4, [0, 0, 0]]]},
            {"path": "Body/Neck/Head", "rot": [[0, [0, -10, 0]], [0.8, [0, 12, 0]], [1.6, [4, 0, 0]], [2.4, [0, -10, 0]]]},
            {"path": "Body/Neck/Head/Jaw", "rot": [[0, [0, 0, 0]], [1.0, [6, 0, 0]], [1.4, [0, 0, 0]], [2.4, [0, 0, 0]]]},
            {"path": "Body/Tail1", "rot": [[0, [0, -6, 0]], [1.2, [0, 6, 0]], [2.4, [0, -6, 0]]]},
            {"path": "Body/Tail1/Tail2", "rot": [[0, [0, -10, 0]], [1.2, [0, 10, 0]], [2.4, [0, -10, 0]]]},
            {"path": "Body/ArmL", "rot": [[0, [0, 0, 0]], [1.2, [10, 0, 0]], [2.4, [0, 0, 0]]]},
            {"path": "Body/ArmR", "rot": [[0, [10, 0, 0]], [1.2, [0, 0, 0]], [2.4, [10, 0, 0]]]},
        ]},
        {"name": "run", "length": L, "wrap": "loop", "interp": "smooth", "tracks": [
            {"path": "LegL", "rot": [[0, [-stride, 0, 0]], [h, [stride, 0, 0]], [L, [-stride, 0, 0]]]},
            {"path": "LegR", "rot": [[0, [stride, 0, 0]], [h, [-stride, 0, 0]], [L, [stride, 0, 0]]]},
            {"path": "LegL/Shin", "rot": [[0, [10, 0, 0]], [h * 0.5, [5, 0, 0]], [h, [15, 0, 0]], [h * 1.5, [45, 0, 0]], [L, [10, 0, 0]]]},
            {"path": "LegR/Shin", "rot": [[0, [15, 0, 0]], [h * 0.5, [45, 0, 0]], [h, [10, 0, 0]], [h * 1.5, [5, 0, 0]], [L, [15, 0, 0]]]},
            {"path": "Body", "pos": [[0, [0, 0, 0]], [h * 0.5, [0, 0.16, 0]], [h, [0, 0, 0]], [h * 1.5, [0, 0.16, 0]], [L, [0, 0, 0]]],
             "rot": [[0, [6, 0, -3]], [h, [6, 0, 3]], [L, [6, 0, -3]]]},
            {"path": "Body/Neck", "rot": [[0, [4, 0, 0]], [h * 0.5, [-4, 0, 0]], [h, [4, 0, 0]], [h * 1.5, [-4, 0, 0]], [L, [4, 0, 0]]]},
            {"path": "Body/Tail1", "rot": [[0, [-4, tail_swing, 0]], [h, [-4, -tail_swing, 0]], [L, [-4, tail_swing, 0]]]},
            {"path": "Body/Tail1/Tail2", "rot": [[0, [0, -tail_swing * 1.4, 0]], [h, [0, tail_swing * 1.4, 0]], [L, [0, -tail_swing * 1.4, 0]]]},
            {"path": "Body/ArmL", "rot": [[0, [20, 0, 0]], [h, [-15, 0, 0]], [L, [20, 0, 0]]]},
            {"path": "Body/ArmR", "rot": [[0, [-15, 0, 0]], [h, [20, 0, 0]], [L, [-15, 0, 0]]]},
        ]},
        {"note": "Rears back, lunges with the jaw wide open, snaps shut; played at half speed.",
         "name": "bite", "length": 1.2, "wrap": "once", "interp": "smooth", "tracks": [
            {"path": "Body", "rot": [[0, [0, 0, 0]], [0.3, [-10, 0, 0]], [0.55, [12, 0, 0]], [0.8, [8, 0, 0]], [1.2, [0, 0, 0]]]},
            {"path": "Body/Neck", "rot": [[0, [0, 0, 0]], [0.3, [-25, 0, 0]], [0.55, [30, 0, 0]], [0.8, [22, 0, 0]], [1.2, [0, 0, 0]]]},
            {"path": "Body/Neck/Head", "rot": [[0, [0, 0, 0]], [0.3, [-15, 0, 0]], [0.55, [10, 0, 0]], [1.2, [0, 0, 0]]]},
            {"path": "Body/Neck/Head/Jaw", "rot": [[0, [0, 0, 0]], [0.3, [38, 0, 0]], [0.55, [42, 0, 0]], [0.65, [0, 0, 0]], [1.2, [0, 0, 0]]]},
            {"path": "Body/Tail1", "rot": [[0, [0, 0, 0]], [0.3, [8, 0, 0]], [0.55, [-10, 0, 0]], [1.2, [0, 0, 0]]]},
        ]},
        _die_clip(hip_h),
    ]
    return clips


def _die_clip(height, lift=1.0, shift=1.4, legs=("LegL", "LegR")):
    """Topples onto the left flank and stays there: the model turns 90 degrees about its
    forward axis while it rises by half its body width and slides right, so the flank lands
    on the ground rather than in it."""
    tracks = [
        {"path": "", "rot": [[0, [0, 0, 0]], [0.25, [0, 0, -8]], [0.95, [0, 0, 94]], [1.15, [0, 0, 86]], [1.5, [0, 0, 90]]],
         "pos": [[0, [0, 0, 0]], [0.25, [-0.2, 0, 0]], [0.95, [shift, lift, 0]], [1.5, [shift, lift, 0]]]},
        {"path": "Body/Neck", "rot": [[0, [0, 0, 0]], [0.6, [-20, 0, 0]], [1.3, [15, 0, 0]], [1.5, [12, 0, 0]]]},
        {"path": "Body/Neck/Head/Jaw", "rot": [[0, [0, 0, 0]], [0.5, [30, 0, 0]], [1.5, [18, 0, 0]]]},
        {"path": "Body/Tail1", "rot": [[0, [0, 0, 0]], [1.0, [0, 15, 0]], [1.5, [0, 10, 0]]]},
    ]
    for i, lg in enumerate(legs):
        a = 25 if i % 2 == 0 else -20
        tracks.append({"path": lg, "rot": [[0, [0, 0, 0]], [0.7, [a, 0, 0]], [1.1, [-a * 0.6, 0, 0]], [1.5, [a * 0.3, 0, 0]]]})
    return {"note": "Falls on its side and stays down.", "name": "die", "length": 1.5, "wrap": "clampforever",
            "interp": "smooth", "tracks": tracks}


# ---------------------------------------------------------------- quadrupeds
def quadruped(name, c, belly, *, body=(2.4, 2.0, 4.2), hip_h=1.8, head_kids=None, body_extras=None,
              tail=(1.1, 2.6), tail_extras=None, head_pos=None):
    bx, by, bz = body
    head = [obj("Head", position=head_pos or (0, 0.0, bz * 0.5), children=head_kids)] if head_kids else []
    tail2 = obj("Tail2", position=(0, -0.05, -tail[1] * 0.8), children=[
        part("Mesh", "cone", c, (0, 0, -tail[1] * 0.5), (tail[0] * 0.7, tail[1] * 1.1, tail[0] * 0.6), euler=(-90, 0, 0)),
    ] + (tail_extras or []))
    tail1 = obj("Tail1", position=(0, 0.1, -bz * 0.42), euler=(-5, 0, 0), children=[
        part("Mesh", "sphere", c, (0, 0, -tail[1] * 0.4), (tail[0], tail[0] * 0.9, tail[1])),
        tail2,
    ])
    body_kids = [
        part("Torso", "sphere", c, (0, 0, 0), body),
        part("Belly", "sphere", belly, (0, -by * 0.18, 0.1), (bx * 0.85, by * 0.7, bz * 0.8)),
    ] + head + [tail1] + (body_extras or [])
    legs = []
    for tag, z, h in (("F", bz * 0.3, hip_h), ("B", -bz * 0.28, hip_h + 0.1)):
        for side in ("L", "R"):
            lg = leg(side, (bx * 0.36, h, z), h * 0.5, h * 0.5, c, belly, 1.0, foot_len=0.8)
            lg["name"] = "Leg" + tag + side
            legs.append(lg)
    model = [obj("Body", position=(0, hip_h + 0.3, 0), children=body_kids)] + legs
    top = hip_h + by * 0.6
    return dinosaur_root(name, model, (0, top + 1.4, 2.0),
                         capsule(1.35, max(bz + 1.6, 5.0), 2, (0, 1.35, 0.3)))


def quadruped_clips(run_len=0.9, stride=26, head_path="Body/Head"):
    L = run_len
    h = L / 2
    fwd = lambda a: [[0, [-a, 0, 0]], [h, [a, 0, 0]], [L, [-a, 0, 0]]]
    back = lambda a: [[0, [a, 0, 0]], [h, [-a, 0, 0]], [L, [a, 0, 0]]]
    return [
        {"name": "idle", "length": 2.6, "wrap": "loop", "interp": "smooth", "tracks": [
            {"path": "Body", "pos": [[0, [0, 0, 0]], [1.3, [0, 0.06, 0]], [2.6, [0, 0, 0]]]},
            {"path": head_path, "rot": [[0, [0, -8, 0]], [0.9, [6, 8, 0]], [1.8, [0, 0, 0]], [2.6, [0, -8, 0]]]},
            {"path": "Body/Tail1", "rot": [[0, [0, -7, 0]], [1.3, [0, 7, 0]], [2.6, [0, -7, 0]]]},
            {"path": "Body/Tail1/Tail2", "rot": [[0, [0, -10, 0]], [1.3, [0, 10, 0]], [2.6, [0, -10, 0]]]},
        ]},
        {"name": "run", "length": L, "wrap": "loop", "interp": "smooth", "tracks": [
            # Diagonal pairs step together, as walking four-legged animals do.
            {"path": "LegFL", "rot": fwd(stride)}, {"path": "LegBR", "rot": fwd(stride)},
            {"path": "LegFR", "rot": back(stride)}, {"path": "LegBL", "rot": back(stride)},
            {"path": "Body", "pos": [[0, [0, 0, 0]], [h * 0.5, [0, 0.12, 0]], [h, [0, 0, 0]], [h * 1.5, [0, 0.12, 0]], [L, [0, 0, 0]]],
             "rot": [[0, [0, 0, -2]], [h, [0, 0, 2]], [L, [0, 0, -2]]]},
            {"path": head_path, "rot": [[0, [4, 0, 0]], [h * 0.5, [-3, 0, 0]], [h, [4, 0, 0]], [h * 1.5, [-3, 0, 0]], [L, [4, 0, 0]]]},
            {"path": "Body/Tail1", "rot": [[0, [0, 9, 0]], [h, [0, -9, 0]], [L, [0, 9, 0]]]},
            {"path": "Body/Tail1/Tail2", "rot": [[0, [0, -12, 0]], [h, [0, 12, 0]], [L, [0, -12, 0]]]},
        ]},
        {"note": "Lowers the head and charges with a toss; played at half speed.",
         "name": "bite", "length": 1.2, "wrap": "once", "interp": "smooth", "tracks": [
            {"path": "Body", "rot": [[0, [0, 0, 0]], [0.3, [-8, 0, 0]], [0.55, [10, 0, 0]], [1.2, [0, 0, 0]]],
             "pos": [[0, [0, 0, 0]], [0.3, [0, 0, -0.3]], [0.55, [0, -0.1, 0.5]], [1.2, [0, 0, 0]]]},
            {"path": head_path, "rot": [[0, [0, 0, 0]], [0.3, [-20, 0, 0]], [0.55, [28, 0, 0]], [0.8, [-12, 0, 0]], [1.2, [0, 0, 0]]]},
            {"path": "LegFL", "rot": [[0, [0, 0, 0]], [0.3, [-20, 0, 0]], [0.55, [10, 0, 0]], [1.2, [0, 0, 0]]]},
            {"path": "LegFR", "rot": [[0, [0, 0, 0]], [0.3, [-20, 0, 0]], [0.55, [10, 0, 0]], [1.2, [0, 0, 0]]]},
        ]},
        _die_quadruped(head_path),
    ]


def _die_quadruped(head_path):
    clip = _die_clip(1.8, lift=1.1, shift=1.6, legs=("LegFL", "LegFR", "LegBL", "LegBR"))
    for t in clip["tracks"]:
        if t["path"] == "Body/Neck":
            t["path"] = head_path
    clip["tracks"] = [t for t in clip["tracks"] if t["path"] != "Body/Neck/Head/Jaw"]
    return clip


# ---------------------------------------------------------------- the five species
def trex():
    c, belly = "#4caf50", "#d4e9a8"
    ridge = [part("Ridge%d" % i, "cone", "#2e7d32", (0, 1.0 - abs(i - 1.5) * 0.08, 1.0 - i * 0.6), (0.3, 0.5, 0.4),
                  euler=(-20, 0, 0)) for i in range(4)]
    return biped("Croc1", c, belly, [],
                 head=(1.4, 1.2, 2.0), snout=(1.15, 0.7, 1.0), arm=0.7, extras=ridge)


def raptor():
    c, belly = "#ff9a3c", "#ffe0b2"
    stripes = [part("Stripe%d" % i, "sphere", "#c8641c", (0, 0.5 - i * 0.02, 0.9 - i * 0.7), (1.2, 0.6, 0.3), euler=(-10, 0, 0))
               for i in range(4)]
    crest = [part("Crest%d" % i, "cone", "#e53935", (0, 0.85, 0.25 - i * 0.35), (0.22, 0.6, 0.22), euler=(-30, 0, 0))
             for i in range(3)]
    return biped("Croc2", c, belly, [], scale=0.85, hip_h=2.3, body=(1.5, 1.5, 3.2), neck_len=1.2,
                 head=(0.9, 0.8, 1.5), snout=(0.7, 0.45, 1.0), tail=(0.9, 2.9), arm=1.2, extras=stripes,
                 head_extras=crest, leg_thick=0.8)


def spino():
    c, belly = "#3f7fd9", "#cfe3ff"
    sail = [part("Sail", "sphere", "#2bb3c0", (0, 1.55, -0.2), (0.16, 2.6, 3.6)),
            part("SailEdge", "sphere", "#ff7043", (0, 2.15, -0.2), (0.12, 1.2, 2.6))]
    return biped("Croc4", c, belly, [], hip_h=2.5, body=(1.9, 1.9, 4.0), neck_len=1.2, head=(1.0, 0.9, 1.6),
                 snout=(0.75, 0.5, 2.0), tail=(1.2, 2.8), arm=1.0, extras=sail)


def triceratops():
    c, belly = "#8e5bd0", "#e6d5ff"
    frill = "#ffd166"
    head = [
        part("Skull", "cube", c, (0, 0.1, 0.6), (1.4, 1.2, 1.7)),
        part("Beak", "cone", "#5d3a92", (0, -0.05, 1.7), (0.8, 0.8, 0.8), euler=(90, 0, 0)),
        part("Frill", "cylinder", frill, (0, 0.75, -0.15), (2.8, 0.08, 2.6), euler=(-65, 0, 0)),
        part("FrillRim", "cylinder", c, (0, 0.73, -0.2), (3.0, 0.06, 2.8), euler=(-65, 0, 0)),
        part("HornL", "cone", P.OFFWHITE, (-0.45, 0.95, 1.1), (0.28, 1.5, 0.28), euler=(62, 0, 0)),
        part("HornR", "cone", P.OFFWHITE, (0.45, 0.95, 1.1), (0.28, 1.5, 0.28), euler=(62, 0, 0)),
        part("NoseHorn", "cone", P.OFFWHITE, (0, 0.55, 1.55), (0.22, 0.6, 0.22), euler=(35, 0, 0)),
    ] + eyes(0.66, 0.4, 0.9, 0.28)
    spots = [part("Spot%d" % i, "sphere", "#6c3fb0", (x, 0.9, z), (0.6, 0.3, 0.6)) for i, (x, z) in
             enumerate([(0.5, 0.8), (-0.4, 0.2), (0.3, -0.6), (-0.5, -1.2)])]
    return quadruped("Croc3", c, belly, body=(2.6, 2.2, 4.2), hip_h=1.7, head_kids=head, body_extras=spots,
                     head_pos=(0, 0.2, 2.1), tail=(1.0, 2.4))


def stego():
    c, belly = "#e05545", "#ffd6c9"
    plate = "#ffb347"
    plates = []
    for i, (z, s) in enumerate([(1.5, 0.7), (0.8, 1.0), (0.0, 1.25), (-0.8, 1.2), (-1.6, 0.9)]):
        for side, x in (("a", -0.22), ("b", 0.22)):
            plates.append(part("Plate%d%s" % (i, side), "cube", plate, (x, 1.15 + s * 0.35, z + (0.2 if side == "b" else 0)),
                               (0.12, s, s), euler=(45, 0, 0)))
    tail_spikes = []
    for i, (x, yaw) in enumerate([(-0.3, -40), (0.3, 40)]):
        tail_spikes.append(part("SpikeA%d" % i, "cone", P.OFFWHITE, (x, 0.25, -1.6), (0.2, 1.1, 0.2), euler=(-60, yaw, 0)))
        tail_spikes.append(part("SpikeB%d" % i, "cone", P.OFFWHITE, (x, 0.2, -2.2), (0.18, 0.9, 0.18), euler=(-50, yaw, 0)))
    head = [
        part("Skull", "cube", c, (0, 0, 0.5), (0.8, 0.7, 1.3)),
        part("Beak", "cube", belly, (0, -0.15, 1.2), (0.6, 0.35, 0.5)),
    ] + eyes(0.4, 0.15, 0.7, 0.22)
    neck = obj("Neck", position=(0, -0.3, 2.0), children=[
        part("Mesh", "sphere", c, (0, -0.1, 0.4), (1.0, 1.0, 1.6), euler=(15, 0, 0)),
        obj("Head", position=(0, -0.35, 1.0), children=head),
    ])
    return quadruped("Croc5", c, belly, body=(2.2, 2.4, 4.4), hip_h=1.6, head_kids=None, body_extras=plates + [neck],
                     tail=(1.0, 2.6), tail_extras=tail_spikes)


SPECIES = [
    # prefab, model builder, clip set, clips
    ("Dino_TRex", trex, "dino_trex", lambda: biped_clips(run_len=0.8, stride=32)),
    ("Dino_Raptor", raptor, "dino_raptor", lambda: biped_clips(hip_h=2.0, run_len=0.6, stride=38, tail_swing=6)),
    ("Dino_Triceratops", triceratops, "dino_triceratops", lambda: quadruped_clips(run_len=0.9, stride=26)),
    ("Dino_Spinosaurus", spino, "dino_spinosaurus", lambda: biped_clips(run_len=0.85, stride=30, tail_swing=12)),
    ("Dino_Stegosaurus", stego, "dino_stegosaurus",
     lambda: quadruped_clips(run_len=1.0, stride=22, head_path="Body/Neck")),
]


def build():
    """Returns {prefab name: prefab}, {clip set name: clip set document}."""
    prefabs, sets = {}, {}
    for prefab_name, builder, clip_set, clips in SPECIES:
        root = with_animation(builder(), clip_set)
        prefabs[prefab_name] = root
        sets[clip_set] = {"clips": clips()}
    return prefabs, sets
