"""The two districts of the town and the game objects every level scene carries.

level1 ("Maple Hill", odd levels): a grid of leafy streets: Main Street running north from the
  dinosaur's start, Oak Road and Elm Road across it, West and East Lane along the sides; a gas
  station, a park with a fountain, shops and villas.
level2 ("Palm Bay", even levels): the seaside: a palm boulevard from the start to a roundabout,
  Harbour Road across it, the Coast Road along the beach with huts, umbrellas and a bonfire,
  and modern villas."""

import math

import hud
import palette as P
from people import WALKER_CONTROLLER  # noqa: F401  (documented beside the walkers)
from sceneio import obj, comp, part, box
from town import Town

DINO_PREFABS = ["Dino_TRex", "Dino_Raptor", "Dino_Triceratops", "Dino_Spinosaurus", "Dino_Stegosaurus"]


# ---------------------------------------------------------------- shared game objects
def game_objects(start, start_yaw, help_panel, refs):
    sx, sz = start
    fwd = (math.sin(math.radians(start_yaw)), math.cos(math.radians(start_yaw)))
    # The first dinosaur's "CamLookAt", and the camera where following it puts the camera, so
    # the first frames behind the start panels (time stands still) already frame the town.
    look_h, look_ahead, distance, height = 4.6, 2.0, 12, 6
    cam_pos = (sx + fwd[0] * (look_ahead - distance), look_h + height, sz + fwd[1] * (look_ahead - distance))
    out = []
    out.append(obj("Sun", euler=(52, 325, 0), components=[
        comp("Light", color=[1.0, 0.96, 0.88], intensity=1.15)]))
    # Effects ride with the camera, just in front of the dinosaur it follows, so a burst shows
    # where the contact happened whichever prop was hit (the props find them by name).
    effects = [
        obj("BloodParticle", position=(0, -0.6, 14), prefab="BloodParticle"),
        obj("Explosion", position=(0, -0.2, 14.5), prefab="Explosion"),
        obj("Magma Burst", position=(0, 1.5, 14), prefab="MagmaBurst"),
    ]
    out.append(obj("MainCamera", tag="MainCamera", position=cam_pos,
                   euler=(math.degrees(math.atan2(height, distance)), start_yaw, 0), components=[
        comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=400, clearFlags=0,
             ambient=[0.52, 0.54, 0.6], fogDensity=0.0035, fogColor=[0.78, 0.88, 0.98]),
        comp("SmooothCamera", croc1="Croc1", croc2="Croc2", croc3="Croc3", croc4="Croc4", croc5="Croc5",
             distance=distance, height=height, heightDamping=2, rotationDamping=3),
    ], children=effects))
    # The five dinosaurs wait inactive; the camera wakes the chosen one.
    for i, prefab in enumerate(DINO_PREFABS):
        name = "Croc%d" % (i + 1)
        controller = comp("Controller", DinoAnim=name + "/Model", mission=refs["mission"],
                          missionclose=refs["missionclose"], mission_bg=refs["mission_bg"],
                          AttackButtn=refs["AttackButn"])
        if help_panel:
            controller["helpbg"] = refs["helpbg"]
            controller["helpclose"] = refs["helpclose"]
        out.append(obj(name, prefab=prefab, position=(sx, 0, sz), euler=(0, start_yaw, 0), active=False,
                       components=[controller]))
    gm = comp("GameManager", **{k: refs[k] for k in (
        "ScoreHUD", "DestoyrdText", "TotalTargetText", "treestext", "villlastext", "enemytext", "carstext",
        "totaltext", "timetext", "TargetIcon", "TimeFrame", "ScoreFrame", "CongratsBoard", "NextButton", "JoysticBg",
        "JoysticMain")}, WishBoard="WishBoard")
    tm = comp("TimeManager", Time_Text=refs["Time_Text"])
    tm["enabled"] = False
    out.append(obj("GameManager", components=[gm, tm]))
    pause = comp("PauseGame", PauseHUD=refs["PauseHUD"], Resume=refs["Resume"], Restart=refs["Restart"],
                 HomePause=refs["HomePause"], PauseBoard=refs["PauseBoard"], Hiding="HUD")
    out.append(obj("PauseManager", components=[pause]))
    out.append(obj("Music", components=[comp("MusicPlayer", music="LevelMusic")]))
    return out


def trigger(name, x, z, w, d):
    return obj(name, position=(x, 2, z), components=[box((w, 4, d), trigger=True)])


def route(name, points):
    return obj(name, children=[obj("WP%d" % i, position=(x, 0, z)) for i, (x, z) in enumerate(points)])


def waypoint_walker(town, prefab, walker, route_name, points, speed, loop, yaw):
    for i, p in enumerate(points):
        town.route_points["Routes/%sRoute/WP%d" % (route_name, i)] = p
    o = town.add(prefab, points[0][0], points[0][1], yaw, name=route_name, components=[comp(
        walker, waypoints=["Routes/%sRoute/WP%d" % (route_name, i) for i in range(len(points))],
        waypointRadius=1, speed=speed, loop=loop)])
    return route(route_name + "Route", points), o


def person_model(prefab, clip, name="Person", position=(0, 0, 0), yaw=0.0):
    """A person for a triggered walker: the prefab's model, standing until its walker starts it."""
    return obj(name, prefab=prefab, position=position, euler=(0, yaw, 0),
               components=[comp("Animation", clip=clip, playAutomatically=False)])


def triggered_walker(town, name, walker, x, z, people, dest, speed, clip_set):
    """`people`: [(prefab, local x, local z, yaw, clip)]; the first is the walker's Child1."""
    kids = [person_model(p, clip, name="Person" if i == 0 else "Person%d" % (i + 1),
                         position=(lx, 0, lz), yaw=yaw)
            for i, (p, lx, lz, yaw, clip) in enumerate(people)]
    kids.append(obj("Dest", position=(dest[0] - x, 0, dest[1] - z)))
    o = obj(name, position=(x, 0, z), components=[
        comp("Animator", controller="walker", clipSet=clip_set, cullingMode=1),
        comp(walker, dest=name + "/Dest", Child1=name + "/Person", speed=speed),
    ], children=kids)
    for _ in people:
        town.counts["people"] += 1
        town.target_positions["people"].append((x, z))
    return o


def scene(town, start, start_yaw, routes, triggers, walkers, help_panel):
    screen, refs = hud.build(help_panel)
    objects = game_objects(start, start_yaw, help_panel, refs)
    objects += screen
    # The flat layers (ground, roads, pavements, lawns, markings) are drawn as one baked
    # ground when the scene starts, so no point of it is shaded twice.
    objects.append(obj("Town", components=[comp("BakedGround")], children=town.static))
    objects += town.props
    objects.append(obj("Routes", children=routes))
    objects.append(obj("Triggers", children=triggers))
    objects += walkers
    return {"objects": objects}


# ---------------------------------------------------------------- level1: Maple Hill
def level1(prefabs):
    t = Town(prefabs)
    t.ground(170)
    t.hills(125)
    t.border(62)
    # Streets
    t.road("MainStreet", (0, -61), (0, 61), 10)
    t.road("WestLane", (-38, -61), (-38, 61), 7)
    t.road("EastLane", (38, -61), (38, 61), 7)
    t.road("OakRoad", (-61, -20), (61, -20), 8, cross=True)
    t.road("ElmRoad", (-61, 25), (61, 25), 8, cross=True)
    for i, (x, w) in enumerate([(0, 10), (-38, 7), (38, 7)]):
        for j, z in enumerate([-20, 25]):
            t.junction("Junction%d%d" % (i, j), x, z, w, 8)
    t.crossing("ZebraCrossing", 0, -33.5, 10)
    t.crossing("ZebraCrossing2", 0, 6, 10)
    # Park
    t.patch("ParkLawn", -31.5, -13, -8, 18, P.GRASS_DARK, "grass", y=0.02)
    t.disc("ParkPlaza", -20, 3, 7.5, P.PAVEMENT, 0.03, "pavement")
    t.patch("ParkPath", -31.5, 2, -8, 4, P.PAVEMENT, "pavement", y=0.025)
    t.add("Fountain_Mirror", -20, 3)
    # Gas station forecourt
    t.patch("Forecourt", 8, -54, 32, -30, "#c9c4ba", "pavement", y=0.02)

    # ---- trees along Main Street and the lanes ("Tree" counts for the trees target)
    kinds = ["Tree_Round", "Tree_Round_Light", "Tree_Autumn", "Tree_Pine"]
    k = 0
    for x in (-6.9, 6.6):
        for z in ([-44, -28, -8, 12, 38, 50] if x < 0 else [-40, -10, 14, 36, 48, 58]):
            t.add(kinds[k % 4], x, z)
            k += 1
    for x, z in [(-42.8, -32), (-42.8, 42), (42.8, -40), (42.8, 8), (-33.2, 10), (33.2, 40)]:
        t.add(kinds[k % 4], x, z)
        k += 1
    # Park trees and garden trees
    for x, z in [(-29, -10), (-11, -10), (-29, 15), (-11, 15), (-30, 8)]:
        t.add(kinds[k % 4], x, z)
        k += 1
    for x, z in [(-27, -56), (-55, -33), (-55, 20), (56, 20), (27, 58), (-26, 58)]:
        t.add(kinds[k % 4], x, z)
        k += 1
    for x, z in [(-12, -30), (-9, 21), (9, 21), (-48, -12), (48, -12)]:
        t.add("Bush", x, z)
    # A planter in the middle of Main Street: the first tree on the dinosaur's way.
    t.disc("PlanterBed", 0, -4, 1.6, P.CURB, 0.09)
    t.disc("PlanterSoil", 0, -4, 1.35, P.SOIL, 0.1)
    t.add("Tree_Round_Light", 0, -4)

    # ---- villas and shops
    villas = [
        ("Villa_Cottage_Red", -17, -50, 90), ("Villa_Bungalow_Yellow", -18, -37, 90),
        ("GasStation", 20, -44, -90),
        ("Villa_Shop_Bakery", 14, -5, -90), ("Villa_Shop_Cafe", 14, 10, -90), ("Villa_Modern_Teal", 26, 2, -90),
        ("Villa_Cottage_Blue", -17, 40, 90), ("Villa_Cottage_Peach", -17, 53, 90),
        ("Villa_Modern_Coral", 18, 42, -90), ("Villa_Bungalow_Lilac", 18, 54, -90),
        ("Villa_Cottage_Peach", -52, -45, 90), ("Villa_Bungalow_Yellow", -52, -3, 90), ("Villa_Modern_Teal", -52, 42, 90),
        ("Villa_Cottage_Blue", 52, -45, -90), ("Villa_Bungalow_Lilac", 52, 0, -90), ("Villa_Cottage_Red", 52, 40, -90),
    ]
    for prefab, x, z, yaw in villas:
        t.add(prefab, x, z, yaw)

    # ---- gas tanks and fire (gas tanks count as trees by their tag)
    for x, z in [(28, -55), (28, -50.5), (12, -57)]:
        t.add("Gas_Tank", x, z, 90 if x > 20 else 0)
    for x, z in [(10.5, -30.5), (29, -31), (29, -12)]:
        t.add("FireBarrel", x, z)
    for x, z, yaw in [(12, -33, 0), (13.4, -33, 15), (12.9, -31.2, 40), (-47, 33, 0)]:
        t.add("Crate", x, z, yaw)
    for x, z in [(8.8, -24.2), (8.8, -15.8), (-8.8, -24.2), (-4.0, -27.5), (-4.0, -25.8)]:
        t.add("TrafficCone", x, z)
    for x, z in [(-8.8, -12.8), (6.3, 17.0), (-44.6, -26.8), (44.6, 32.5)]:
        t.add("Hydrant", x, z)

    # ---- walls and fences along the front gardens
    for z in (-54, -47.5, -40.5, -26.0 - 7.5):
        t.add("Fence_Picket", -10, z, 90)
    for z in (36, 46, 57):
        t.add("Wall_Stone", -10, z, 90)
        t.add("Wall_Brick", 10, z, 90)
    for x in (13.8, 20.1, 26.4):
        t.add("Wall_Brick", x, -28, 0)
    for z in (-45, 0, 42):
        t.add("Fence_Picket", -46, z, 90)
        t.add("Fence_Picket", 46, z, 90)

    # ---- power poles, lamps, benches, bins
    for x in (-52, -28, -12, 12, 28, 52):
        t.add("PowerPole", x, -14.6)
    for x in (-24, 24):
        t.add("PowerPole", x, 30.4)
    for x, z, yaw in [(-6.4, -48, 90), (6.4, -34, -90), (-6.4, -2, 90), (6.4, 30, -90), (-6.4, 44, 90),
                      (6.4, 54, -90), (-34.5, -45, -90), (34.5, 20, 90)]:
        t.add("StreetLamp", x, z, yaw)
    for x, z, yaw in [(-20, -3.5, 0), (-26.5, 3, 90), (-13.5, 3, -90), (9, 2, 90)]:
        t.add("Bench", x, z, yaw)
    for x, z in [(8.8, -9), (8.8, 16), (-8.8, -4), (-16, 8.5)]:
        t.add("TrashBin", x, z)
    for x, z in [(-9.0, -47.5), (-9.0, -39), (-9.0, 43), (9.0, 50), (-45.0, -45), (45.0, 40)]:
        t.add("Mailbox", x, z)

    # ---- sign boards ("PoleMe")
    for prefab, x, z, yaw in [
        ("SignBoard_Burger", 9.6, -37, -90), ("SignBoard_Stop", 6.4, -25.6, 180), ("SignBoard_Arrow", -6.4, -25.6, 180),
        ("SignBoard_Pizza", -9.6, -4, 90), ("SignBoard_IceCream", 9.6, 12.5, -90), ("SignBoard_Stop", -6.4, 19.4, 180),
        ("SignBoard_Cinema", -9.6, 30, 90), ("SignBoard_Arrow", 6.4, 31.6, 0), ("SignBoard_Stop", -34.6, -25.4, 180),
        ("SignBoard_Arrow", 34.6, 31.4, 0), ("SignBoard_Burger", -44.5, 8, 90),
    ]:
        t.add(prefab, x, z, yaw)
    # Road works ahead of the start, and a car waiting at the zebra crossing: level 1's first
    # targets lie on the dinosaur's way up Main Street.
    t.add("SignBoard_Arrow", -1.2, -36.5, 0)
    t.add("TrafficCone", -2.8, -37.2)
    t.add("Car_Sedan_Blue", 1.3, -29.5, 0)

    # ---- parked cars ("ParkingCars")
    cars = ["Car_Sedan_Red", "Car_Hatch_Yellow", "Car_Van_Orange", "Car_Sedan_Blue", "Car_Pickup_Purple",
            "Car_Hatch_Green", "Car_Sedan_White", "Car_Van_Teal", "Car_Hatch_Pink", "Car_Pickup_Black"]
    for i, (x, z, yaw) in enumerate([
        (3.6, -45, 0), (-3.6, -40, 180), (3.6, -29, 0), (-3.6, -9, 180), (3.6, 2, 0), (-3.6, 13, 180),
        (3.6, 40, 0), (-3.6, 48, 180), (-20, -17.2, 90), (-29, -22.8, 270), (20, -22.8, 270), (29, -17.2, 90),
        (-15, 27.8, 90), (15, 22.2, 270), (-39.8, 45, 0), (36.2, -30, 180),
    ]):
        t.add(cars[i % len(cars)], x, z, yaw)

    # ---- people ("Enemy")
    people = ["Person_Red", "Person_Blue", "Person_Yellow", "Person_Green", "Person_Orange", "Person_Purple",
              "Person_Cyan", "Person_Pink"]
    for i, (x, z, yaw) in enumerate([
        (-1.5, -40, 180), (6.2, -42, 200), (-6.2, -31, 150), (6.2, -7, 250), (-6.2, 3, 120), (-1.5, 9, 180),
        (-21, -6, 20), (-14, 12, 220), (6.2, 38, 240), (-42.6, -38, 180), (42.6, 2, 200), (11, -36, 270),
    ]):
        t.add(people[i % len(people)], x, z, yaw)

    # ---- cars and people on routes, started by the trigger volumes
    routes, walkers = [], []
    for args in [
        ("DrivingCar_Taxi", "wpobstacle", "TaxiOak", [(52, -20), (-52, -20)], 7, True, 270),
        ("DrivingCar_Bus", "wpobstacle", "BusMain", [(0.5, 56), (0.5, 11)], 5, False, 180),
        ("DrivingCar_Hatch", "wpObstacle2", "HatchEast", [(39.8, -54), (39.8, 54)], 6, True, 0),
        ("DrivingCar_Sedan", "wpObstacle3", "SedanWest", [(-36.2, 54), (-36.2, -54)], 6, True, 180),
        ("DrivingCar_Police", "wpObstacle4", "PoliceElm", [(-52, 25), (52, 25)], 8, True, 90),
        ("WalkingPerson_A", "wpObstacle4", "StrollMain", [(-5.4, 33), (-5.4, 58)], 1.4, True, 0),
        ("WalkingPerson_B", "wpObstacle2", "StrollOak", [(14, -15.5), (48, -15.5)], 1.3, True, 90),
    ]:
        r, _ = waypoint_walker(t, *args)
        routes.append(r)
    walkers.append(triggered_walker(t, "CrossingWalker", "charmoving2", -6.5, -33.5,
                                    [("Person_Yellow", 0, 0, 90, "walk")], (8, -33.5), 1.6, "person_walker"))
    walkers.append(triggered_walker(t, "StrollingPair", "charmoving1", 16, -13.2,
                                    [("Person_Blue", 0, 0, 90, "walk"), ("Person_Pink", 0, 0.9, 90, "walk")],
                                    (30, -13.2), 1.2, "pair_walker"))
    walkers.append(triggered_walker(t, "Jogger", "charmoving", -20, 7,
                                    [("Person_Green", 0, 0, 90, "jog")], (-19, 7), 1.0, "person_walker"))
    triggers = [trigger("trigger1", 0, -42, 10, 2), trigger("trigger2", 22, -20, 2, 8),
                trigger("trigger3", -22, -20, 2, 8), trigger("trigger4", 0, -8, 10, 2)]
    return scene(t, (0, -49), 0, routes, triggers, walkers, help_panel=True), t
