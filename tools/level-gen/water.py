"""Water surfaces: drawn with the water shader on the water meshes (their vertex alpha bakes
the shore line), on layer 4, the water layer, which no mirror reflects. A surface that
mirrors the town carries a MirrorReflection; every surface scrolls its ripples."""

from props import TEX, USE_TEXTURES
from sceneio import obj, comp

WATER_LAYER = 4
WATER_SHADER = "Effects/Water"
WATER_COLOUR = "#4f9fd0"


def surface(name, mesh, position, scale, mirror=False, tiling=(1, 1), colour=WATER_COLOUR, rate=(0.02, 0.012)):
    renderer = comp("MeshRenderer", mesh=mesh, color=colour, shader=WATER_SHADER)
    if USE_TEXTURES:
        renderer["texture"] = TEX["water"]
        renderer["textureScale"] = [round(tiling[0], 2), round(tiling[1], 2)]
    components = [renderer, comp("AnimatedUVs", uvAnimationRate=list(rate))]
    if mirror:
        components.append(comp("MirrorReflection"))
    return obj(name, position=position, scale=scale, layer=WATER_LAYER, components=components)


def pool(name, position, diameter, mirror=False):
    """A round pool (a fountain's basin), flat at `position`."""
    return surface(name, "WaterDisc", position, (diameter, 1, diameter), mirror, tiling=(diameter / 4, diameter / 4))


def sheet(name, x0, z0, x1, z1, y, mirror=False):
    """A square sheet of water from (x0, z0) to (x1, z1)."""
    w, d = x1 - x0, z1 - z0
    return surface(name, "WaterSheet", ((x0 + x1) / 2, y, (z0 + z1) / 2), (w, 1, d), mirror, tiling=(w / 10, d / 10))
