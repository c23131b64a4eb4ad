"""WaterDemo: the water on its own. A pond in a small square of villas and palms with a
dinosaur on its bank; the overlay (FrameCount) shows the frame rate and sliders for the
light, the shore line, the opacity and the reflection; the camera moves with W, S, A, D and
turns with the arrow keys."""

import palette as P
import water
from sceneio import obj, comp, mesh, box


def waterdemo():
    objs = [
        obj("Main Camera", tag="MainCamera", position=(0, 7, -26), euler=(14, 0, 0), components=[
            comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=400, clearFlags=0,
                 ambient=[0.52, 0.54, 0.6], fogDensity=0.004, fogColor=[0.78, 0.88, 0.98]),
            comp("WaterDemoCamera"),
        ]),
        obj("Sun", euler=(40, 330, 0), components=[comp("Light", color=[1.0, 0.96, 0.88], intensity=1.15)]),
        obj("Ground", position=(0, -0.5, 0), components=[
            mesh("cube", P.GRASS, texture="town_grass", textureScale=[20, 20]), box((1, 1, 1))], scale=(120, 1, 120)),
        obj("Bank", position=(0, 0.02, 0), scale=(36, 0.04, 28), components=[
            mesh("cube", P.PAVEMENT, texture="town_pavement", textureScale=[12, 9])]),
        water.sheet("Pond", -15, -10, 15, 12, 0.05, mirror=True),
        obj("Dino", prefab="menu_dino1", position=(4, 0, 13.2), euler=(0, 160, 0)),
        obj("Overlay", components=[comp("FrameCount", directLight="Sun", oceanMat="Pond")]),
    ]
    for i, (prefab, x, z, yaw) in enumerate([
        ("Villa_Modern_Teal", -10, 22, 180), ("Villa_Bungalow_Yellow", 2, 22, 180), ("Villa_Modern_Coral", 14, 22, 180),
        ("Villa_Cottage_Blue", -26, 22, 150), ("Villa_Shop_Cafe", 26, 10, -90),
    ]):
        objs.append(obj("Villa%d" % (i + 1), prefab=prefab, position=(x, 0, z), euler=(0, yaw, 0)))
    for i, (x, z) in enumerate([(-17, 14), (17, 14), (-17, -13), (17, -13), (-6, 16), (8, 16)]):
        objs.append(obj("Palm%d" % (i + 1), prefab="PalmTree" if i % 2 else "PalmTree_Tall", position=(x, 0, z)))
    return {"objects": objs}
