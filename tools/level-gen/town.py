"""Town building blocks for the level scenes: ground, roads with pavements and crossings,
border hedges, distant hills, and placement of prefab instances with a tally of the target
kinds, so a layout can be checked against the levels it serves before it is written."""

import collections
import math

import palette as P
from props import TEX, USE_TEXTURES
from sceneio import obj, comp, mesh, part, box

# Heights of the flat layers, so no two surfaces share a plane.
Y_PAVEMENT = 0.04
Y_ROAD = 0.05
Y_CROSS_ROAD = 0.06
Y_JUNCTION = 0.07
Y_MARKING = 0.075
Y_WATER = 0.01  # under the sand, so the water shows only where the beach leaves it open

TARGET_TAGS = {"Tree": "trees", "PoleMe": "signs", "Enemy": "people", "ParkingCars": "cars", "carhit": "cars"}


def _tex(kind, scale):
    return {"texture": TEX[kind], "textureScale": [round(scale[0], 2), round(scale[1], 2)]} if USE_TEXTURES else {}


class Town:
    def __init__(self, prefabs):
        self.prefabs = prefabs      # name -> prefab description (for tags)
        self.static = []            # ground, roads, markings: drawn, never pushed
        self.props = []             # prefab instances at the scene root
        self.counts = collections.Counter()
        self.numbers = collections.Counter()
        self.target_positions = collections.defaultdict(list)
        self.route_points = {}      # "Routes/<route>/WP<i>" -> (x, z)

    # ------------------------------------------------------------ props
    def add(self, prefab, x, z, yaw=0.0, name=None, y=0.0, components=None, extra_children=None, tag=None):
        p = self.prefabs[prefab]
        base = p["name"]
        if name is None:
            if base in ("Tree", "PalmTree", "Gas_Tank"):
                name = base  # the contact rules read these names
            else:
                self.numbers[base] += 1
                name = "%s%d" % (base, self.numbers[base])
        o = obj(name, position=(x, y, z), euler=(0, yaw, 0), prefab=prefab, tag=tag)
        if components:
            o["components"] = components
        if extra_children:
            o["children"] = extra_children
        self.props.append(o)
        kind = TARGET_TAGS.get(tag or p.get("tag"))
        if kind:
            self.counts[kind] += 1
            self.target_positions[kind].append((x, z))
        return o

    def row(self, prefabs, start, end, count, yaw=0.0, **kw):
        """`count` props evenly from start to end (x, z), cycling through `prefabs`."""
        out = []
        for i in range(count):
            t = 0.5 if count == 1 else i / (count - 1)
            x = start[0] + (end[0] - start[0]) * t
            z = start[1] + (end[1] - start[1]) * t
            out.append(self.add(prefabs[i % len(prefabs)], x, z, yaw, **kw))
        return out

    # ------------------------------------------------------------ ground and streets
    def ground(self, size, colour=P.GRASS, kind="grass"):
        self.static.append(obj("Ground", position=(0, -0.5, 0), components=[
            mesh("cube", colour, **_tex(kind, (size / 6, size / 6))),
            box((size, 1, size)),
        ]))

    def patch(self, name, x0, z0, x1, z1, colour, kind=None, y=0.02, tex_cell=6.0):
        w, d = x1 - x0, z1 - z0
        extra = _tex(kind, (w / tex_cell, d / tex_cell)) if kind else {}
        self.static.append(obj(name, position=((x0 + x1) / 2, y - 0.01, (z0 + z1) / 2), scale=(w, 0.02, d),
                               components=[mesh("cube", colour, **extra)]))

    def road(self, name, a, b, width, cross=False, pavement=2.5):
        """A straight road from a to b (x, z) with pavements on both sides."""
        ax, az = a
        bx, bz = b
        length = math.hypot(bx - ax, bz - az)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        cx, cz = (ax + bx) / 2, (az + bz) / 2
        y = Y_CROSS_ROAD if cross else Y_ROAD
        self.static.append(obj(name, position=(cx, y - 0.01, cz), euler=(0, yaw, 0), scale=(width, 0.02, length),
                               components=[mesh("cube", P.ASPHALT, **_tex("road", (1, length / width)))]))
        if pavement > 0:
            for side in (-1, 1):
                off = side * (width / 2 + pavement / 2)
                px = cx + math.cos(math.radians(yaw)) * off
                pz = cz - math.sin(math.radians(yaw)) * off
                self.static.append(obj(name + ("PavementL" if side < 0 else "PavementR"),
                                       position=(px, Y_PAVEMENT / 2, pz), euler=(0, yaw, 0),
                                       scale=(pavement, Y_PAVEMENT, length),
                                       components=[mesh("cube", P.PAVEMENT, **_tex("pavement", (1, length / pavement)))]))

    def junction(self, name, x, z, w, d):
        self.static.append(obj(name, position=(x, Y_JUNCTION - 0.01, z), scale=(w, 0.02, d),
                               components=[mesh("cube", P.ASPHALT)]))

    def crossing(self, name, x, z, road_width, yaw=0.0, stripes=6):
        """Zebra stripes across a road running along `yaw`."""
        kids = []
        for i in range(stripes):
            off = -road_width / 2 + (i + 0.5) * road_width / stripes
            kids.append(part("Stripe%d" % i, "cube", P.LANE, (off, 0, 0), (road_width / stripes * 0.55, 0.01, 3.0)))
        self.static.append(obj(name, position=(x, Y_MARKING, z), euler=(0, yaw + 0.0, 0), children=kids))

    def sea(self, z_shore, half, harbour=None):
        """Open water from the shore to the horizon, behind a low sea wall that keeps the
        dinosaur on the sand (its collider is taller than the wall looks). The water lies just
        above the ground, under the sand, and mirrors the town. `harbour` = (x0, x1, z0, z1):
        a basin the sea wall opens into, where the water comes up to the beach; quays on its
        sides and a breakwater across its mouth keep the dinosaur in it."""
        import water
        south = harbour[2] if harbour else z_shore
        self.static.append(water.sheet("Sea", -300, south, 300, z_shore + 300, Y_WATER, mirror=True))
        pieces = [("SeaWall", -half - 1, half + 1)]
        if harbour:
            x0, x1, z0, z1 = harbour
            pieces = [("SeaWallW", -half - 1, x0), ("SeaWallE", x1, half + 1)]
            for name, x in (("QuayW", x0), ("QuayE", x1)):
                self.static.append(obj(name, position=(x, 0.35, (z0 + z1) / 2), scale=(1.0, 0.7, z1 - z0),
                                       components=[mesh("cube", "#cfc6b4", **_tex("pavement", (1, (z1 - z0) / 2))),
                                                   box((1, 6, 1), (0, 2.5, 0))]))
            self.static.append(obj("Breakwater", position=((x0 + x1) / 2, 0.35, z1), scale=(x1 - x0 + 1, 0.7, 1.0),
                                   components=[mesh("cube", "#cfc6b4", **_tex("pavement", ((x1 - x0) / 2, 1))),
                                               box((1, 6, 1), (0, 2.5, 0))]))
        for name, a, b in pieces:
            self.static.append(obj(name, position=((a + b) / 2, 0.35, z_shore), scale=(b - a, 0.7, 1.0),
                                   components=[mesh("cube", "#cfc6b4", **_tex("pavement", ((b - a) / 2, 1))),
                                               box((1, 6, 1), (0, 2.5, 0))]))

    def disc(self, name, x, z, radius, colour, y, kind=None):
        extra = _tex(kind, (radius / 3, radius / 3)) if kind else {}
        self.static.append(obj(name, position=(x, y - 0.01, z), scale=(radius * 2, 0.01, radius * 2),
                               components=[mesh("cylinder", colour, **extra)]))

    def border(self, half, height=3.0, thick=2.0, sides="NSEW"):
        """Hedges round the town: they stop the dinosaur and score nothing."""
        for name, x, z, w, d in (("BorderNorth", 0, half, 2 * half + thick, thick),
                                 ("BorderSouth", 0, -half, 2 * half + thick, thick),
                                 ("BorderEast", half, 0, thick, 2 * half),
                                 ("BorderWest", -half, 0, thick, 2 * half)):
            if name[6] not in sides:
                continue
            length = max(w, d)
            self.static.append(obj(name, position=(x, height / 2, z), scale=(w, height, d), components=[
                mesh("cube", P.GRASS_DARK, **_tex("hedge", (length / 4, 1) if w > d else (length / 4, 1))),
                box((1, 1, 1)),
            ]))

    def hills(self, radius, count=9, seed=3):
        """Low green hills on the horizon, outside the hedges."""
        kids = []
        for i in range(count):
            a = (i + 0.5) * 2 * math.pi / count + (seed * 0.37 % 0.4)
            rr = radius + (i * 37 % 5) * 6
            size = 45 + (i * 53 % 4) * 12
            hgt = 14 + (i * 29 % 5) * 4
            colour = [P.GRASS_DARK, "#6cb34f", "#84c66a"][i % 3]
            kids.append(part("Hill%d" % i, "sphere", colour, (math.sin(a) * rr, -2, math.cos(a) * rr), (size, hgt * 2, size)))
        self.static.append(obj("Hills", children=kids))

    # ------------------------------------------------------------ report
    def summary(self):
        return dict(self.counts)


# ---------------------------------------------------------------- layout checks
def _footprint(prefab, x, z, yaw):
    """Corners (x, z) of the prefab's collider seen from above, or None."""
    for c in prefab.get("components", []):
        if c["type"] == "BoxCollider":
            sx, _, sz = c["size"]
            cx, _, cz = c.get("center", [0, 0, 0])
        elif c["type"] == "CapsuleCollider":
            rr = c["radius"]
            sx = sz = 2 * rr
            cx, _, cz = c.get("center", [0, 0, 0])
        else:
            continue
        a = math.radians(yaw)
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for dx, dz in ((-sx / 2, -sz / 2), (sx / 2, -sz / 2), (sx / 2, sz / 2), (-sx / 2, sz / 2)):
            lx, lz = cx + dx, cz + dz
            # Yaw turns +z towards +x.
            pts.append((x + lx * ca + lz * sa, z - lx * sa + lz * ca))
        return pts
    return None


def _separated(a, b):
    for poly in (a, b):
        for i in range(4):
            p, q = poly[i], poly[(i + 1) % 4]
            nx, nz = q[1] - p[1], p[0] - q[0]
            pa = [nx * v[0] + nz * v[1] for v in a]
            pb = [nx * v[0] + nz * v[1] for v in b]
            if max(pa) < min(pb) or max(pb) < min(pa):
                return True
    return False


def overlaps(town):
    """Pairs of props whose colliders overlap at the start (they would burst apart)."""
    shapes = []
    for o in town.props:
        pre = town.prefabs[o["prefab"]]
        pos = o.get("position", [0, 0, 0])
        yaw = o.get("euler", [0, 0, 0])[1]
        fp = _footprint(pre, pos[0], pos[2], yaw)
        if fp:
            shapes.append((o["name"], fp))
    out = []
    for i in range(len(shapes)):
        for j in range(i + 1, len(shapes)):
            a, b = shapes[i][1], shapes[j][1]
            if abs(a[0][0] - b[0][0]) > 20 or abs(a[0][1] - b[0][1]) > 20:
                continue
            if not _separated(a, b):
                out.append((shapes[i][0], shapes[j][0]))
    return out


ROAD_WORDS = ("Road", "Street", "Lane", "Boulevard", "Junction")  # discs are checked by eye
OFF_ROAD_TAGS = ("Villas", "Tree", "Walls", "PowerPole", "Fire")


def on_roads(town):
    """Buildings, trees, walls, poles and fires standing on a carriageway."""
    roads = []
    for s in town.static:
        if not any(w in s["name"] for w in ROAD_WORDS) or "Pavement" in s["name"]:
            continue
        pos = s.get("position", [0, 0, 0])
        sc = s.get("scale", [1, 1, 1])
        yaw = s.get("euler", [0, 0, 0])[1]
        shape = {"components": [{"type": "BoxCollider", "size": [sc[0], 1, sc[2]]}]}
        roads.append((s["name"], _footprint(shape, pos[0], pos[2], yaw)))
    planters = [s.get("position", [0, 0, 0]) for s in town.static if s["name"].startswith("Planter")]
    out = []
    for o in town.props:
        pre = town.prefabs[o["prefab"]]
        if pre.get("tag") not in OFF_ROAD_TAGS:
            continue
        pos = o.get("position", [0, 0, 0])
        if any(abs(pos[0] - p[0]) < 0.5 and abs(pos[2] - p[2]) < 0.5 for p in planters):
            continue  # a tree in a planter on the road is meant to be there
        fp = _footprint(pre, pos[0], pos[2], o.get("euler", [0, 0, 0])[1])
        for name, road in roads:
            if fp and not _separated(fp, road):
                out.append((o["name"], name))
    return out


def route_blockers(town):
    """Props standing in the way of a walker's route (the walker's own width swept along it).
    Walkers move by their transform and pass through what they meet, which looks wrong."""
    out = []
    for o in town.props:
        walker = next((c for c in o.get("components", []) if "waypoints" in c), None)
        if not walker:
            continue
        pre = town.prefabs[o["prefab"]]
        width = 1.0
        for c in pre.get("components", []):
            if c["type"] == "BoxCollider":
                width = max(c["size"][0], 0.5)
            elif c["type"] == "CapsuleCollider":
                width = 2 * c["radius"]
        pts = [town.route_points[p] for p in walker["waypoints"]]
        if walker.get("loop") and len(pts) > 2:
            pts.append(pts[0])
        for a, b in zip(pts, pts[1:]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
            shape = {"components": [{"type": "BoxCollider", "size": [width, 1, length + width]}]}
            lane = _footprint(shape, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, yaw)
            for p in town.props:
                if p is o:
                    continue
                ppre = town.prefabs[p["prefab"]]
                pos = p.get("position", [0, 0, 0])
                fp = _footprint(ppre, pos[0], pos[2], p.get("euler", [0, 0, 0])[1])
                if fp and not _separated(fp, lane):
                    out.append((o["name"], p["name"]))
    return out
