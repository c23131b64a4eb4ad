"""Prefabs of the town: buildings, trees, cars, street furniture, people and effects.

Each prefab is one root object carrying the collider, the tag and any script (contacts report
the object that owns the collider, so the tag must sit there), with plain drawing parts below.
Parts never carry a collider of their own."""

import math

import palette as P
from sceneio import obj, comp, mesh, part, box, capsule, yaw_vec

PREFABS = {}


def prefab(name):
    def wrap(fn):
        PREFABS[name] = fn
        return fn
    return wrap


# ---------------------------------------------------------------- textures
# Picture names from assets/pictures/town.json; colours multiply them.
TEX = {
    "brick": "town_brick",
    "wood": "town_wood",
    "roof": "town_roof_tiles",
    "grass": "town_grass",
    "road": "town_road",
    "pavement": "town_pavement",
    "sand": "town_sand",
    "water": "town_water",
    "facade": "town_facade",
    "hedge": "town_hedge",
}
USE_TEXTURES = True


def tex(kind, scale=None):
    if not USE_TEXTURES:
        return {}
    d = {"texture": TEX[kind]}
    if scale:
        d["textureScale"] = list(scale)
    return d


# ---------------------------------------------------------------- buildings
def window(name, x, y, z, w=1.2, h=1.1, facing=0):
    """A window pane on a wall facing +z (facing 0) or +x (facing 90)."""
    if facing == 0:
        return [part(name, "cube", P.GLASS, (x, y, z + 0.03), (w, h, 0.08))]
    return [part(name, "cube", P.GLASS, (x + 0.03, y, z), (0.08, h, w))]


def villa_cottage(wall, roof):
    w, d, h = 8.0, 7.0, 4.6
    kids = [
        part("Walls", "cube", wall, (0, h / 2, 0), (w, h, d), **tex("facade", (2, 1))),
        part("Roof", "roof", roof, (0, h + 1.3, 0), (w + 1.0, 2.6, d + 0.8), **tex("roof", (3, 2))),
        part("Chimney", "cube", "#b5533c", (2.3, h + 2.2, -1.2), (0.8, 2.0, 0.8), **tex("brick", (1, 2))),
        part("Door", "cube", P.DOOR, (0, 1.1, d / 2 + 0.02), (1.2, 2.2, 0.08), **tex("wood")),
        part("Step", "cube", P.PAVEMENT, (0, 0.1, d / 2 + 0.5), (2.0, 0.2, 1.0)),
    ]
    for i, (x, y) in enumerate([(-2.6, 1.4), (2.6, 1.4), (-2.6, 3.5), (2.6, 3.5)]):
        kids += window("Window%d" % i, x, y, d / 2 + 0.03)
    return kids, (w, h + 1.0, d)


def villa_modern(wall, accent):
    kids = [
        part("Ground", "cube", wall, (0, 1.7, 0), (9.0, 3.4, 7.0)),
        part("Upper", "cube", P.OFFWHITE, (-1.2, 4.9, -0.5), (6.4, 3.0, 6.0)),
        part("RoofSlab", "cube", accent, (-1.2, 6.5, -0.5), (6.8, 0.25, 6.4)),
        part("Canopy", "cube", accent, (0, 3.5, 0), (9.4, 0.2, 7.4)),
        part("GlassFront", "cube", P.GLASS, (-0.5, 1.6, 3.52), (5.0, 2.2, 0.06)),
        part("GlassUpper", "cube", P.GLASS, (-1.2, 4.9, 2.52), (5.0, 1.6, 0.06)),
        part("Door", "cube", P.METAL_DARK, (3.2, 1.15, 3.52), (1.2, 2.3, 0.06)),
        part("Rail", "cube", P.WHITE, (2.9, 4.0, 0), (0.1, 0.8, 6.8), transparent=False),
    ]
    return kids, (9.0, 6.6, 7.0)


def villa_bungalow(wall, roof):
    w, d, h = 10.0, 6.5, 3.2
    kids = [
        part("Walls", "cube", wall, (0, h / 2, 0), (w, h, d), **tex("facade", (3, 1))),
        part("Roof", "roof", roof, (0, h + 0.9, 0), (w + 1.2, 1.8, d + 2.4), **tex("roof", (3, 2))),
        part("Door", "cube", P.DOOR, (-2.5, 1.1, d / 2 + 0.02), (1.2, 2.2, 0.08), **tex("wood")),
        part("PostL", "cube", P.WHITE, (-4.6, 1.6, d / 2 + 1.0), (0.25, 3.2, 0.25)),
        part("PostR", "cube", P.WHITE, (4.6, 1.6, d / 2 + 1.0), (0.25, 3.2, 0.25)),
        part("Porch", "cube", P.WOOD_LIGHT, (0, 0.1, d / 2 + 0.7), (w, 0.2, 1.6), **tex("wood", (4, 1))),
    ]
    for i, x in enumerate([0.3, 3.0]):
        kids += window("Window%d" % i, x, 1.5, d / 2 + 0.03, w=1.6)
    return kids, (w, h + 1.0, d)


def villa_shop(wall, awning):
    kids = [
        part("Walls", "cube", wall, (0, 2.2, 0), (9.0, 4.4, 6.0), **tex("brick", (3, 1.5))),
        part("RoofEdge", "cube", P.OFFWHITE, (0, 4.5, 0), (9.3, 0.3, 6.3)),
        part("Awning", "cube", awning, (0, 3.0, 3.6), (8.0, 0.15, 1.4), euler=(-15, 0, 0)),
        part("ShopWindow", "cube", P.GLASS, (-1.4, 1.5, 3.02), (4.6, 2.0, 0.06)),
        part("Door", "cube", P.METAL_DARK, (2.8, 1.1, 3.02), (1.3, 2.2, 0.06)),
        part("Sign", "cube", awning, (0, 3.9, 3.05), (5.0, 0.7, 0.1), emission=[0.15, 0.15, 0.15]),
    ]
    return kids, (9.0, 4.6, 6.0)


def villa_beach_hut(wall, roof):
    kids = [
        part("Walls", "cube", wall, (0, 1.3, 0), (3.2, 2.6, 3.0), **tex("wood", (2, 1))),
        part("Roof", "roof", roof, (0, 3.1, 0), (3.8, 1.2, 3.6)),
        part("Door", "cube", P.WHITE, (0, 1.0, 1.52), (1.0, 2.0, 0.06)),
        part("Stilts", "cube", P.WOOD, (0, 0.1, 0), (3.4, 0.2, 3.2)),
    ]
    return kids, (3.2, 3.6, 3.0)


VILLA_KINDS = {
    "Cottage": villa_cottage, "Modern": villa_modern, "Bungalow": villa_bungalow,
    "Shop": villa_shop, "BeachHut": villa_beach_hut,
}


def make_villa(kind, wall, roof):
    kids, (w, h, d) = VILLA_KINDS[kind](wall, roof)
    return obj("Villa", tag="Villas", components=[box((w, h, d), (0, h / 2, 0))], children=kids)


VILLA_VARIANTS = [
    ("Villa_Cottage_Red", "Cottage", P.WALLS[0], P.ROOFS[0]),
    ("Villa_Cottage_Blue", "Cottage", P.WALLS[2], P.ROOFS[2]),
    ("Villa_Cottage_Peach", "Cottage", P.WALLS[1], P.ROOFS[1]),
    ("Villa_Modern_Teal", "Modern", P.WALLS[4], "#2a9d8f"),
    ("Villa_Modern_Coral", "Modern", P.WALLS[3], "#e76f51"),
    ("Villa_Bungalow_Yellow", "Bungalow", P.WALLS[5], P.ROOFS[1]),
    ("Villa_Bungalow_Lilac", "Bungalow", P.WALLS[6], P.ROOFS[5]),
    ("Villa_Shop_Bakery", "Shop", "#f4a261", "#e63946"),
    ("Villa_Shop_Cafe", "Shop", "#cdb4db", "#2a9d8f"),
    ("Villa_BeachHut_Pink", "BeachHut", "#f48fb1", "#ffffff"),
    ("Villa_BeachHut_Aqua", "BeachHut", "#80deea", "#ffffff"),
    ("Villa_BeachHut_Lemon", "BeachHut", "#fff176", "#ef5350"),
]
for _n, _k, _w, _r in VILLA_VARIANTS:
    PREFABS[_n] = (lambda k=_k, w=_w, rr=_r: make_villa(k, w, rr))


@prefab("GasStation")
def gas_station():
    kids = [
        part("Shop", "cube", P.WHITE, (0, 1.7, -3.0), (8.0, 3.4, 4.0)),
        part("ShopStripe", "cube", "#e53935", (0, 3.1, -0.98), (8.0, 0.5, 0.06)),
        part("ShopGlass", "cube", P.GLASS, (0, 1.4, -0.97), (5.0, 1.8, 0.06)),
        part("Canopy", "cube", P.WHITE, (0, 4.6, 4.0), (9.0, 0.5, 6.0)),
        part("CanopyStripe", "cube", "#e53935", (0, 4.6, 4.0), (9.1, 0.22, 6.1)),
        part("PillarL", "cube", P.METAL, (-3.5, 2.2, 4.0), (0.4, 4.4, 0.4)),
        part("PillarR", "cube", P.METAL, (3.5, 2.2, 4.0), (0.4, 4.4, 0.4)),
        part("PumpL", "cube", "#e53935", (-1.5, 0.8, 4.0), (0.8, 1.6, 0.6)),
        part("PumpR", "cube", "#e53935", (1.5, 0.8, 4.0), (0.8, 1.6, 0.6)),
    ]
    return obj("GasStation", tag="Villas", components=[box((8, 3.4, 4), (0, 1.7, -3))], children=kids)


# ---------------------------------------------------------------- trees
def tree_round(leaf, trunk=P.WOOD):
    return obj("Tree", tag="Tree", components=[box((1.6, 5.5, 1.6), (0, 2.75, 0))], children=[
        part("Trunk", "cylinder", trunk, (0, 1.5, 0), (0.55, 1.5, 0.55)),
        part("Crown", "sphere", leaf, (0, 4.4, 0), (3.4, 3.0, 3.4)),
        part("Crown2", "sphere", leaf, (0.7, 5.4, 0.2), (2.3, 2.1, 2.3)),
    ])


def tree_pine(leaf):
    return obj("Tree", tag="Tree", components=[box((1.6, 6.5, 1.6), (0, 3.25, 0))], children=[
        part("Trunk", "cylinder", P.WOOD, (0, 1.0, 0), (0.45, 1.0, 0.45)),
        part("Cone1", "cone", leaf, (0, 3.0, 0), (3.4, 3.0, 3.4)),
        part("Cone2", "cone", leaf, (0, 5.0, 0), (2.4, 2.6, 2.4)),
    ])


def tree_palm(lean=1.0):
    kids = []
    top = [0.0, 0.0]
    y = 0.0
    for i, (h, tilt, rad) in enumerate([(3.2, 5, 0.48), (3.2, 13, 0.4)]):
        dx = math.sin(math.radians(tilt)) * h * lean
        cx, cy = top[0] + dx / 2, y + h / 2
        kids.append(part("Trunk%d" % i, "cylinder", P.PALM_TRUNK, (cx, cy, 0), (rad, h / 2, rad),
                         euler=(0, 0, -tilt * lean)))
        top[0] += dx
        y += h * math.cos(math.radians(tilt))
    tx, ty = top[0], y
    for i in range(5):
        yaw = i * 72 + 15
        f = yaw_vec(yaw)
        reach = 1.5
        kids.append(part("Frond%d" % i, "cube", P.PALM_LEAF,
                         (tx + f[0] * reach * 0.9, ty - 0.35, f[2] * reach * 0.9),
                         (0.8, 0.08, 3.2), euler=(22, yaw, 0)))
    kids.append(part("Coconuts", "sphere", "#6d4c2f", (tx, ty - 0.45, 0), (0.8, 0.45, 0.8)))
    return obj("PalmTree", tag="Tree", components=[box((1.1, 6.0, 1.1), (0.2, 3.0, 0))], children=kids)


PREFABS["Tree_Round"] = lambda: tree_round(P.LEAF[0])
PREFABS["Tree_Round_Light"] = lambda: tree_round(P.LEAF[3])
PREFABS["Tree_Autumn"] = lambda: tree_round(P.LEAF_AUTUMN[0])
PREFABS["Tree_Pine"] = lambda: tree_pine(P.LEAF[2])
PREFABS["PalmTree"] = lambda: tree_palm(1.0)
PREFABS["PalmTree_Tall"] = lambda: tree_palm(1.3)


@prefab("Bush")
def bush():
    return obj("Bush", tag="Objects", components=[box((2.2, 1.4, 2.2), (0, 0.7, 0))], children=[
        part("Leaves", "sphere", P.LEAF[1], (0, 0.6, 0), (2.2, 1.4, 2.2)),
        part("Leaves2", "sphere", P.LEAF[0], (0.6, 0.9, 0.3), (1.2, 1.0, 1.2)),
        part("Flowers", "sphere", "#f06292", (-0.5, 1.1, 0.6), (0.35, 0.35, 0.35)),
    ])


# ---------------------------------------------------------------- gas tanks and fire
@prefab("Gas_Tank")
def gas_tank():
    return obj("Gas_Tank", tag="Tree", components=[box((3.0, 1.8, 1.4), (0, 0.9, 0)), comp("Explosion")],
               children=[
                   part("Tank", "capsule", "#eceff1", (0, 1.0, 0), (1.3, 1.45, 1.3), euler=(0, 0, 90)),
                   part("Band", "cylinder", "#e53935", (0, 1.0, 0), (1.36, 0.18, 1.36), euler=(0, 0, 90)),
                   part("Valve", "cylinder", P.METAL_DARK, (0.6, 1.75, 0), (0.25, 0.15, 0.25)),
                   part("LegL", "cube", P.METAL_DARK, (-0.9, 0.2, 0), (0.3, 0.4, 1.0)),
                   part("LegR", "cube", P.METAL_DARK, (0.9, 0.2, 0), (0.3, 0.4, 1.0)),
               ])


def flames(name="Flames", y=1.2, size=1.0):
    return obj(name, position=(0, y, 0), components=[comp(
        "ParticleSystem", loop=True, playOnAwake=True, duration=1, startLifetime=0.7, startSpeed=1.6,
        startSize=0.9 * size, endSize=0.15, startColor=[1.0, 0.75, 0.2, 0.95], endColor=[0.9, 0.15, 0.05, 0],
        rateOverTime=22, burstCount=0, gravityModifier=-0.35, spread=0.25, additive=True)])


@prefab("FireBarrel")
def fire_barrel():
    return obj("FireBarrel", tag="Fire", components=[box((1.1, 1.4, 1.1), (0, 0.7, 0))], children=[
        part("Barrel", "cylinder", "#d84315", (0, 0.65, 0), (1.0, 0.65, 1.0)),
        part("RingTop", "cylinder", P.METAL_DARK, (0, 1.15, 0), (1.04, 0.05, 1.04)),
        part("RingLow", "cylinder", P.METAL_DARK, (0, 0.35, 0), (1.04, 0.05, 1.04)),
        part("Embers", "sphere", "#ffb300", (0, 1.3, 0), (0.8, 0.25, 0.8), unlit=True),
        flames(y=1.35),
    ])


@prefab("Campfire")
def campfire():
    kids = [part("Embers", "sphere", "#ff8f00", (0, 0.15, 0), (1.0, 0.3, 1.0), unlit=True), flames(y=0.4, size=1.2)]
    for i in range(4):
        yaw = i * 45
        kids.append(part("Log%d" % i, "cylinder", P.WOOD, (0, 0.2, 0), (0.22, 0.7, 0.22), euler=(80, yaw, 0)))
    for i in range(6):
        f = yaw_vec(i * 60)
        kids.append(part("Stone%d" % i, "sphere", "#9e9e9e", (f[0] * 0.85, 0.1, f[2] * 0.85), (0.45, 0.3, 0.45)))
    return obj("Campfire", tag="Fire", components=[box((1.8, 1.0, 1.8), (0, 0.5, 0))], children=kids)


# ---------------------------------------------------------------- power poles and signs
@prefab("PowerPole")
def power_pole():
    return obj("PowerPole", tag="PowerPole", components=[box((0.7, 8.0, 0.7), (0, 4.0, 0)), comp("PowerPoleEffect")],
               children=[
                   part("Pole", "cylinder", P.WOOD, (0, 4.0, 0), (0.32, 4.0, 0.32), **tex("wood", (1, 4))),
                   part("Arm", "cube", P.WOOD, (0, 7.3, 0), (2.6, 0.2, 0.22)),
                   part("Insulators", "cube", "#43a047", (0, 7.5, 0), (2.3, 0.22, 0.16)),
                   part("Transformer", "cylinder", P.METAL, (0, 6.0, 0.4), (0.7, 0.5, 0.7)),
               ])


SIGN_BOARDS = {
    "SignBoard_Burger": ("town_sign_burger", "#ffb703"),
    "SignBoard_IceCream": ("town_sign_icecream", "#ff8fab"),
    "SignBoard_Pizza": ("town_sign_pizza", "#e63946"),
    "SignBoard_Cinema": ("town_sign_cinema", "#4361ee"),
    "SignBoard_Surf": ("town_sign_surf", "#00b4d8"),
    "SignBoard_Hotel": ("town_sign_hotel", "#8338ec"),
}


def sign_billboard(picture, frame):
    board = dict(texture=picture) if USE_TEXTURES else {}
    return obj("SignBoard", tag="PoleMe", components=[box((3.6, 4.6, 0.5), (0, 2.3, 0))], children=[
        part("PostL", "cylinder", P.METAL_DARK, (-1.2, 1.4, 0), (0.16, 1.4, 0.16)),
        part("PostR", "cylinder", P.METAL_DARK, (1.2, 1.4, 0), (0.16, 1.4, 0.16)),
        part("Frame", "cube", frame, (0, 3.5, -0.02), (3.6, 2.1, 0.14)),
        part("Board", "cube", P.WHITE, (0, 3.5, 0.06), (3.3, 1.8, 0.06), **board),
    ])


for _n, (_pic, _fr) in SIGN_BOARDS.items():
    PREFABS[_n] = (lambda pic=_pic, fr=_fr: sign_billboard(pic, fr))


@prefab("SignBoard_Stop")
def sign_stop():
    face = dict(texture="town_sign_stop") if USE_TEXTURES else {}
    return obj("SignBoard", tag="PoleMe", components=[box((1.0, 3.2, 0.5), (0, 1.6, 0))], children=[
        part("Post", "cylinder", P.METAL, (0, 1.3, 0), (0.12, 1.3, 0.12)),
        part("Plate", "cylinder", "#e53935", (0, 2.7, 0.08), (1.0, 0.04, 1.0), euler=(90, 0, 0), **face),
    ])


@prefab("SignBoard_Arrow")
def sign_arrow():
    face = dict(texture="town_sign_arrow") if USE_TEXTURES else {}
    return obj("SignBoard", tag="PoleMe", components=[box((1.2, 3.2, 0.5), (0, 1.6, 0))], children=[
        part("Post", "cylinder", P.METAL, (0, 1.3, 0), (0.12, 1.3, 0.12)),
        part("Plate", "cylinder", "#1e88e5", (0, 2.7, 0.08), (1.0, 0.04, 1.0), euler=(90, 0, 0), **face),
    ])


# ---------------------------------------------------------------- walls and fences
@prefab("Wall_Brick")
def wall_brick():
    return obj("Wall", tag="Walls", components=[box((6.0, 1.6, 0.5), (0, 0.8, 0))], children=[
        part("Bricks", "cube", "#c8553d", (0, 0.75, 0), (6.0, 1.5, 0.5), **tex("brick", (4, 1))),
        part("Cap", "cube", P.PAVEMENT, (0, 1.55, 0), (6.2, 0.12, 0.62)),
    ])


@prefab("Wall_Stone")
def wall_stone():
    return obj("Wall", tag="Walls", components=[box((6.0, 1.3, 0.7), (0, 0.65, 0))], children=[
        part("Stones", "cube", "#b0a899", (0, 0.6, 0), (6.0, 1.2, 0.7), **tex("brick", (4, 1))),
        part("Cap", "cube", "#8d8577", (0, 1.25, 0), (6.1, 0.1, 0.75)),
    ])


@prefab("Fence_Picket")
def fence_picket():
    kids = [part("Boards", "cube", P.WHITE, (0, 0.5, 0), (6.0, 1.0, 0.08), **tex("wood", (6, 1))),
            part("Rail", "cube", P.OFFWHITE, (0, 0.95, 0), (6.1, 0.12, 0.16)),
            part("PostL", "cube", P.OFFWHITE, (-2.95, 0.6, 0), (0.18, 1.2, 0.18)),
            part("PostR", "cube", P.OFFWHITE, (2.95, 0.6, 0), (0.18, 1.2, 0.18))]
    return obj("Fence", tag="Walls", components=[box((6.0, 1.2, 0.4), (0, 0.6, 0))], children=kids)


@prefab("BorderHedge")
def border_hedge():
    """The town's edge: tall hedges nobody scores for and nothing pushes."""
    return obj("BorderHedge", components=[box((20.0, 3.0, 2.0), (0, 1.5, 0))], children=[
        part("Hedge", "cube", P.GRASS_DARK, (0, 1.5, 0), (20.0, 3.0, 2.0), **tex("hedge", (6, 1))),
    ])


# ---------------------------------------------------------------- street furniture
@prefab("StreetLamp")
def street_lamp():
    return obj("StreetLamp", tag="dummy", components=[box((0.5, 5.0, 0.5), (0, 2.5, 0))], children=[
        part("Pole", "cylinder", P.METAL_DARK, (0, 2.4, 0), (0.18, 2.4, 0.18)),
        part("Arm", "cube", P.METAL_DARK, (0, 4.75, 0.5), (0.12, 0.12, 1.1)),
        part("Lamp", "sphere", "#fff7c2", (0, 4.6, 1.0), (0.55, 0.4, 0.55), emission=[0.8, 0.75, 0.4]),
    ])


@prefab("TrafficCone")
def traffic_cone():
    return obj("TrafficCone", tag="dummy", components=[box((0.6, 0.9, 0.6), (0, 0.45, 0))], children=[
        part("Cone", "cone", "#ff6d00", (0, 0.45, 0), (0.55, 0.85, 0.55)),
        part("Stripe", "cylinder", P.WHITE, (0, 0.5, 0), (0.34, 0.06, 0.34)),
        part("Base", "cube", "#ff6d00", (0, 0.04, 0), (0.7, 0.08, 0.7)),
    ])


@prefab("Crate")
def crate():
    return obj("Crate", tag="dummy", components=[box((1.2, 1.2, 1.2), (0, 0.6, 0))], children=[
        part("Box", "cube", P.WOOD_LIGHT, (0, 0.6, 0), (1.2, 1.2, 1.2), **tex("wood")),
    ])


@prefab("Hydrant")
def hydrant():
    return obj("Hydrant", tag="dummy", components=[box((0.6, 1.0, 0.6), (0, 0.5, 0))], children=[
        part("Body", "cylinder", "#e53935", (0, 0.4, 0), (0.4, 0.4, 0.4)),
        part("Cap", "sphere", "#e53935", (0, 0.82, 0), (0.42, 0.3, 0.42)),
        part("Nozzles", "cylinder", "#ffca28", (0, 0.55, 0), (0.18, 0.35, 0.18), euler=(0, 0, 90)),
    ])


@prefab("Bench")
def bench():
    return obj("Bench", tag="Objects", components=[box((2.2, 1.0, 0.8), (0, 0.5, 0))], children=[
        part("Seat", "cube", P.WOOD_LIGHT, (0, 0.5, 0), (2.2, 0.12, 0.7), **tex("wood")),
        part("Back", "cube", P.WOOD_LIGHT, (0, 0.9, -0.32), (2.2, 0.5, 0.1), **tex("wood")),
        part("LegL", "cube", P.METAL_DARK, (-0.9, 0.25, 0), (0.12, 0.5, 0.6)),
        part("LegR", "cube", P.METAL_DARK, (0.9, 0.25, 0), (0.12, 0.5, 0.6)),
    ])


@prefab("TrashBin")
def trash_bin():
    return obj("TrashBin", tag="Objects", components=[box((0.8, 1.1, 0.8), (0, 0.55, 0))], children=[
        part("Bin", "cylinder", "#2e7d32", (0, 0.5, 0), (0.75, 0.5, 0.75)),
        part("Lid", "cylinder", "#1b5e20", (0, 1.03, 0), (0.8, 0.05, 0.8)),
    ])


@prefab("Mailbox")
def mailbox():
    return obj("Mailbox", tag="Objects", components=[box((0.6, 1.3, 0.6), (0, 0.65, 0))], children=[
        part("Post", "cube", P.WOOD, (0, 0.5, 0), (0.15, 1.0, 0.15)),
        part("Box", "capsule", "#1e88e5", (0, 1.1, 0), (0.45, 0.3, 0.45), euler=(90, 0, 0)),
        part("Flag", "cube", "#e53935", (0.25, 1.25, 0), (0.04, 0.3, 0.1)),
    ])


@prefab("BeachUmbrella")
def beach_umbrella():
    return obj("BeachUmbrella", tag="Objects", components=[box((0.5, 2.6, 0.5), (0, 1.3, 0))], children=[
        part("Pole", "cylinder", P.WHITE, (0, 1.2, 0), (0.08, 1.2, 0.08)),
        part("Shade", "cone", "#ff7043", (0, 2.5, 0), (3.0, 0.6, 3.0)),
        part("Top", "sphere", P.WHITE, (0, 2.85, 0), (0.2, 0.2, 0.2)),
    ])


@prefab("DeckChair")
def deck_chair():
    return obj("DeckChair", tag="dummy", components=[box((0.8, 0.8, 1.6), (0, 0.4, 0))], children=[
        part("Seat", "cube", "#29b6f6", (0, 0.35, 0.2), (0.7, 0.08, 1.0), euler=(-8, 0, 0)),
        part("Back", "cube", "#29b6f6", (0, 0.6, -0.45), (0.7, 0.08, 0.7), euler=(-55, 0, 0)),
        part("Frame", "cube", P.WOOD_LIGHT, (0, 0.15, 0), (0.8, 0.3, 1.4)),
    ])


def fountain(mirror):
    import water  # water.py builds on this module's textures
    return obj("Fountain", tag="Objects", components=[box((5.0, 1.0, 5.0), (0, 0.5, 0))], children=[
        part("Basin", "cylinder", P.PAVEMENT, (0, 0.4, 0), (5.0, 0.4, 5.0)),
        water.pool("Water", (0, 0.84, 0), 4.4, mirror=mirror),
        part("Column", "cylinder", P.PAVEMENT, (0, 1.3, 0), (0.6, 0.9, 0.6)),
        part("Bowl", "cylinder", P.PAVEMENT, (0, 2.2, 0), (1.8, 0.12, 1.8)),
        obj("Spray", position=(0, 2.4, 0), components=[comp(
            "ParticleSystem", loop=True, playOnAwake=True, startLifetime=0.9, startSpeed=3.5, startSize=0.3,
            endSize=0.12, startColor=[0.8, 0.95, 1.0, 0.9], endColor=[0.6, 0.85, 1.0, 0], rateOverTime=30,
            burstCount=0, gravityModifier=1.0, spread=0.35)]),
    ])


# The plain fountain's water mirrors nothing; the mirroring one reflects the square round it.
PREFABS["Fountain"] = lambda: fountain(False)
PREFABS["Fountain_Mirror"] = lambda: fountain(True)


# ---------------------------------------------------------------- cars
def car(kind, color, tag="ParkingCars"):
    wheels = []
    for i, (x, z) in enumerate([(-1.0, 1.35), (1.0, 1.35), (-1.0, -1.35), (1.0, -1.35)]):
        wheels.append(part("Wheel%d" % i, "cylinder", P.RUBBER, (x, 0.42, z), (0.84, 0.14, 0.84), euler=(0, 0, 90)))
    lights = [
        part("HeadlightL", "cube", "#fffde7", (-0.6, 0.85, 2.11), (0.4, 0.2, 0.05), emission=[0.6, 0.6, 0.5]),
        part("HeadlightR", "cube", "#fffde7", (0.6, 0.85, 2.11), (0.4, 0.2, 0.05), emission=[0.6, 0.6, 0.5]),
    ]
    if kind == "Sedan":
        body = [part("Body", "cube", color, (0, 0.75, 0), (2.0, 0.75, 4.2)),
                part("Cabin", "cube", P.GLASS_DARK, (0, 1.45, -0.25), (1.8, 0.7, 2.2)),
                part("Roof", "cube", color, (0, 1.83, -0.25), (1.82, 0.1, 2.0))]
        size = (2.0, 1.9, 4.2)
    elif kind == "Hatch":
        body = [part("Body", "cube", color, (0, 0.75, 0), (2.0, 0.75, 4.2)),
                part("Cabin", "cube", P.GLASS_DARK, (0, 1.5, -0.55), (1.8, 0.8, 2.9)),
                part("Roof", "cube", color, (0, 1.93, -0.55), (1.82, 0.1, 2.7))]
        size = (2.0, 2.0, 4.2)
    elif kind == "Van":
        body = [part("Body", "cube", color, (0, 1.35, -0.3), (2.1, 2.0, 3.6)),
                part("Nose", "cube", color, (0, 0.8, 1.7), (2.1, 0.9, 0.8)),
                part("Windscreen", "cube", P.GLASS_DARK, (0, 1.75, 1.52), (1.9, 0.8, 0.06)),
                part("Stripe", "cube", P.WHITE, (0, 1.2, -0.3), (2.14, 0.3, 3.4))]
        size = (2.1, 2.4, 4.2)
    elif kind == "Pickup":
        body = [part("Body", "cube", color, (0, 0.75, 0), (2.0, 0.75, 4.2)),
                part("Cabin", "cube", color, (0, 1.5, 0.6), (1.9, 0.8, 1.6)),
                part("Windscreen", "cube", P.GLASS_DARK, (0, 1.55, 1.42), (1.7, 0.6, 0.06)),
                part("Bed", "cube", P.RUBBER, (0, 1.14, -1.0), (1.7, 0.06, 2.0))]
        size = (2.0, 1.9, 4.2)
    elif kind == "Taxi":
        body = [part("Body", "cube", color, (0, 0.75, 0), (2.0, 0.75, 4.2)),
                part("Cabin", "cube", P.GLASS_DARK, (0, 1.45, -0.25), (1.8, 0.7, 2.2)),
                part("Roof", "cube", color, (0, 1.83, -0.25), (1.82, 0.1, 2.0)),
                part("TaxiSign", "cube", "#fff59d", (0, 2.03, -0.2), (0.9, 0.3, 0.4), emission=[0.4, 0.4, 0.2]),
                part("Checks", "cube", P.RUBBER, (0, 0.9, 0), (2.04, 0.16, 3.0))]
        size = (2.0, 2.2, 4.2)
    elif kind == "Police":
        body = [part("Body", "cube", P.WHITE, (0, 0.75, 0), (2.0, 0.75, 4.2)),
                part("Doors", "cube", "#1e3a8a", (0, 0.78, 0), (2.04, 0.5, 1.8)),
                part("Cabin", "cube", P.GLASS_DARK, (0, 1.45, -0.25), (1.8, 0.7, 2.2)),
                part("Roof", "cube", P.WHITE, (0, 1.83, -0.25), (1.82, 0.1, 2.0)),
                part("SirenR", "cube", "#ff1744", (-0.35, 1.98, -0.2), (0.6, 0.2, 0.35), emission=[0.6, 0.1, 0.1]),
                part("SirenB", "cube", "#2979ff", (0.35, 1.98, -0.2), (0.6, 0.2, 0.35), emission=[0.1, 0.2, 0.7])]
        size = (2.0, 2.1, 4.2)
    elif kind == "Bus":
        wheels = [part("Wheel%d" % i, "cylinder", P.RUBBER, (x, 0.5, z), (1.0, 0.16, 1.0), euler=(0, 0, 90))
                  for i, (x, z) in enumerate([(-1.25, 3.0), (1.25, 3.0), (-1.25, -3.0), (1.25, -3.0)])]
        body = [part("Body", "cube", color, (0, 1.8, 0), (2.5, 2.9, 9.0)),
                part("Windows", "cube", P.GLASS_DARK, (0, 2.3, 0), (2.54, 0.9, 8.0)),
                part("Windscreen", "cube", P.GLASS_DARK, (0, 2.0, 4.51), (2.2, 1.6, 0.06)),
                part("Stripe", "cube", P.WHITE, (0, 1.2, 0), (2.54, 0.25, 9.02))]
        lights = [part("HeadlightL", "cube", "#fffde7", (-0.8, 0.9, 4.52), (0.4, 0.25, 0.05), emission=[0.6, 0.6, 0.5]),
                  part("HeadlightR", "cube", "#fffde7", (0.8, 0.9, 4.52), (0.4, 0.25, 0.05), emission=[0.6, 0.6, 0.5])]
        return obj("Bus", tag=tag, components=[box((2.5, 3.3, 9.0), (0, 1.65, 0))], children=body + wheels + lights)
    else:
        raise ValueError(kind)
    return obj("Car", tag=tag, components=[box(size, (0, size[1] / 2, 0))], children=body + wheels + lights)


CAR_VARIANTS = [
    ("Car_Sedan_Red", "Sedan", "Red"), ("Car_Sedan_Blue", "Sedan", "Blue"), ("Car_Sedan_White", "Sedan", "White"),
    ("Car_Hatch_Yellow", "Hatch", "Yellow"), ("Car_Hatch_Green", "Hatch", "Green"), ("Car_Hatch_Pink", "Hatch", "Pink"),
    ("Car_Van_Orange", "Van", "Orange"), ("Car_Van_Teal", "Van", "Teal"), ("Car_Pickup_Purple", "Pickup", "Purple"),
    ("Car_Pickup_Black", "Pickup", "Black"),
]
for _n, _k, _c in CAR_VARIANTS:
    PREFABS[_n] = (lambda k=_k, c=_c: car(k, P.CARS[c]))
# Cars that drive routes: tagged "carhit"; the scene gives each its walker.
PREFABS["DrivingCar_Taxi"] = lambda: car("Taxi", "#ffc400", tag="carhit")
PREFABS["DrivingCar_Police"] = lambda: car("Police", P.WHITE, tag="carhit")
PREFABS["DrivingCar_Sedan"] = lambda: car("Sedan", "#ff5252", tag="carhit")
PREFABS["DrivingCar_Hatch"] = lambda: car("Hatch", "#40c4ff", tag="carhit")
PREFABS["DrivingCar_Bus"] = lambda: car("Bus", "#ffa000", tag="carhit")


# ---------------------------------------------------------------- people
def person_parts(shirt, trousers, skin, hair, hat=None):
    legs = []
    for side, x in (("L", -0.15), ("R", 0.15)):
        legs.append(obj("Leg" + side, position=(x, 0.9, 0), children=[
            part("Mesh", "cube", trousers, (0, -0.45, 0.02), (0.24, 0.9, 0.3))]))
    arms = []
    for side, x in (("L", -0.38), ("R", 0.38)):
        arms.append(obj("Arm" + side, position=(x, 1.52, 0), children=[
            part("Mesh", "cube", skin, (0, -0.32, 0), (0.16, 0.66, 0.18))]))
    head = [part("Face", "sphere", skin, (0, 0, 0), (0.42, 0.46, 0.42)),
            part("Hair", "sphere", hair, (0, 0.1, -0.04), (0.46, 0.32, 0.46))]
    if hat:
        head.append(part("Hat", "cylinder", hat, (0, 0.24, 0), (0.5, 0.06, 0.5)))
        head.append(part("HatTop", "cylinder", hat, (0, 0.34, 0), (0.32, 0.12, 0.32)))
    return legs + [
        obj("Torso", position=(0, 1.25, 0), children=[part("Mesh", "cube", shirt, (0, 0, 0), (0.6, 0.72, 0.32))]),
        obj("Head", position=(0, 1.85, 0), children=head),
    ] + arms


def person(shirt, trousers, skin, hair, clip, hat=None):
    """A person of the town, tagged "Enemy": the dinosaur scores for each and eats them."""
    return obj("Person", tag="Enemy", components=[
        capsule(0.45, 2.0, 1, (0, 1.0, 0)),
        comp("Enemy"),
        comp("Animation", clipSet="person", clip=clip, wrapMode=2, cullingType=1),
    ], children=person_parts(shirt, trousers, skin, hair, hat))


PEOPLE = [
    ("Person_Red", 0, 0, 0, 0, "panic", None), ("Person_Blue", 1, 1, 1, 1, "idle", None),
    ("Person_Yellow", 2, 2, 4, 3, "panic", "#5d4037"), ("Person_Green", 3, 3, 2, 1, "wave", None),
    ("Person_Orange", 4, 4, 3, 0, "panic", None), ("Person_Purple", 5, 0, 0, 2, "idle", "#212121"),
    ("Person_Cyan", 6, 1, 4, 4, "wave", None), ("Person_Pink", 7, 3, 1, 2, "panic", None),
]
for _n, _s, _t, _k, _h, _c, _hat in PEOPLE:
    PREFABS[_n] = (lambda s=_s, t=_t, k=_k, h=_h, c=_c, hat=_hat:
                   person(P.SHIRTS[s], P.TROUSERS[t], P.SKIN[k], P.HAIR[h], c, hat))


def walking_person(shirt, trousers, skin, hair):
    """A person who walks a route: the same model playing its walk clip."""
    return obj("Walker", tag="Enemy", components=[
        capsule(0.45, 2.0, 1, (0, 1.0, 0)),
        comp("Enemy"),
        comp("Animation", clipSet="person", clip="walk", wrapMode=2, cullingType=1),
    ], children=person_parts(shirt, trousers, skin, hair))


PREFABS["WalkingPerson_A"] = lambda: walking_person(P.SHIRTS[6], P.TROUSERS[0], P.SKIN[0], P.HAIR[0])
PREFABS["WalkingPerson_B"] = lambda: walking_person(P.SHIRTS[2], P.TROUSERS[1], P.SKIN[2], P.HAIR[1])
PREFABS["WalkingPerson_C"] = lambda: walking_person(P.SHIRTS[5], P.TROUSERS[4], P.SKIN[1], P.HAIR[2])


# ---------------------------------------------------------------- effects
@prefab("BloodParticle")
def blood():
    return obj("BloodParticle", components=[comp(
        "ParticleSystem", loop=False, playOnAwake=False, duration=0.6, startLifetime=0.9, startSpeed=5.0,
        startSize=0.6, endSize=0.15, startColor=[0.85, 0.05, 0.05, 1], endColor=[0.45, 0.0, 0.0, 0],
        rateOverTime=0, burstCount=45, gravityModifier=1.2, spread=1.2)])


@prefab("Explosion")
def explosion():
    return obj("Explosion", components=[comp(
        "ParticleSystem", loop=False, playOnAwake=False, duration=0.8, startLifetime=1.2, startSpeed=6.0,
        startSize=1.4, endSize=2.6, startColor=[1.0, 0.62, 0.12, 1], endColor=[0.3, 0.27, 0.27, 0],
        rateOverTime=0, burstCount=60, gravityModifier=-0.35, spread=2.0, additive=False)])


@prefab("MagmaBurst")
def magma_burst():
    return obj("Magma Burst", components=[comp(
        "ParticleSystem", loop=False, playOnAwake=False, duration=0.5, startLifetime=0.7, startSpeed=9.0,
        startSize=0.55, endSize=0.08, startColor=[1.0, 0.9, 0.25, 1], endColor=[1.0, 0.35, 0.0, 0],
        rateOverTime=0, burstCount=60, gravityModifier=1.6, spread=1.0, additive=True)])
