"""Small builders for scene and prefab descriptions, and a JSON writer that keeps short
number arrays on one line so the files stay readable in review."""

import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def r(v, digits=3):
    """Rounds numbers (and lists of numbers) so the files do not carry float noise."""
    if isinstance(v, (list, tuple)):
        return [r(x, digits) for x in v]
    if isinstance(v, float):
        x = round(v, digits)
        if x == int(x):
            return int(x)
        return x
    return v


def obj(name, position=None, euler=None, scale=None, tag=None, components=None, children=None,
        active=None, prefab=None, layer=None, comment=None):
    o = {}
    if comment:
        o["comment"] = comment
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None and any(abs(c) > 1e-6 for c in position):
        o["position"] = r(list(position))
    if euler is not None and any(abs(c) > 1e-6 for c in euler):
        o["euler"] = r([c % 360 for c in euler], 2)
    if scale is not None and any(abs(c - 1) > 1e-6 for c in scale):
        o["scale"] = r(list(scale))
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    for k, v in fields.items():
        c[k] = r(v) if isinstance(v, (float, list, tuple)) else v
    return c


def mesh(kind, color, **extra):
    return comp("MeshRenderer", mesh=kind, color=color, **extra)


def part(name, kind, color, position=(0, 0, 0), scale=(1, 1, 1), euler=None, **extra):
    """A leaf object that only draws one primitive."""
    return obj(name, position=position, euler=euler, scale=scale, components=[mesh(kind, color, **extra)])


def box(size, center=(0, 0, 0), trigger=False):
    c = comp("BoxCollider", size=list(size))
    if any(abs(x) > 1e-6 for x in center):
        c["center"] = r(list(center))
    if trigger:
        c["isTrigger"] = True
    return c


def capsule(radius, height, direction=1, center=(0, 0, 0)):
    c = comp("CapsuleCollider", radius=radius, height=height, direction=direction)
    if any(abs(x) > 1e-6 for x in center):
        c["center"] = r(list(center))
    return c


def sphere_col(radius, center=(0, 0, 0)):
    c = comp("SphereCollider", radius=radius)
    if any(abs(x) > 1e-6 for x in center):
        c["center"] = r(list(center))
    return c


def yaw_vec(deg):
    """Forward direction of a yaw in the engine's left-handed frame (0 = +z, 90 = +x)."""
    a = math.radians(deg)
    return (math.sin(a), 0.0, math.cos(a))


class _Writer:
    def __init__(self):
        self.out = []

    def inline_ok(self, v):
        if isinstance(v, list):
            return all(isinstance(x, (int, float, str, bool)) or x is None for x in v) and len(v) <= 8
        return not isinstance(v, dict)

    def write(self, v, indent):
        pad = "  " * indent
        if isinstance(v, dict):
            # Components and small records stay on one line when they are short.
            flat = json.dumps(v, separators=(", ", ": "))
            if len(flat) + len(pad) <= 118 and all(self.inline_ok(x) for x in v.values()):
                return flat
            items = []
            for k, x in v.items():
                items.append(pad + "  " + json.dumps(k) + ": " + self.write(x, indent + 1))
            return "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list):
            if self.inline_ok(v):
                return json.dumps(v, separators=(", ", ": "))
            flat = json.dumps(v, separators=(", ", ": "))
            if len(flat) + len(pad) <= 118 and all(not isinstance(x, dict) or self.inline_ok_dict(x) for x in v):
                return flat
            items = [pad + "  " + self.write(x, indent + 1) for x in v]
            return "[\n" + ",\n".join(items) + "\n" + pad + "]"
        return json.dumps(v)

    def inline_ok_dict(self, d):
        return isinstance(d, dict) and all(self.inline_ok(x) for x in d.values())


def dumps(doc):
    return _Writer().write(doc, 0) + "\n"


def same_as_file(relpath, doc):
    """True when the file under assets/ already holds exactly what write_json would write."""
    try:
        with open(os.path.join(ASSETS, relpath)) as f:
            return f.read() == dumps(doc)
    except OSError:
        return False


def write_json(relpath, doc):
    path = os.path.join(ASSETS, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = dumps(doc)
    json.loads(text)  # never write a file the game cannot parse
    with open(path, "w") as f:
        f.write(text)
    return path
