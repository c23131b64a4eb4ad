"""level2 ("Palm Bay", the even levels): the seaside district. A palm boulevard runs north
from the dinosaur's start to a roundabout, Harbour Road crosses there, and the boulevard goes
on to the Coast Road and the beach; West and East Street close the grid. A parking lot by
the roundabout holds the cars that the later even levels ask for."""

import palette as P
from levels import scene, trigger, waypoint_walker, triggered_walker
from sceneio import obj, comp, part
from town import Town, Y_JUNCTION


HARBOUR = (-9, 9, 38, 64)  # x0, x1, z0, z1


def level2(prefabs):
    t = Town(prefabs)
    t.ground(170)
    t.hills(130, seed=7)
    t.border(62, sides="SEW")
    # The harbour: the sea wall opens at the end of the boulevard into a basin that comes up
    # to the beach, walled by quays and a breakwater, where the dinosaur can wade.
    t.sea(50, 62, harbour=HARBOUR)
    # Beach and promenade, round the harbour
    hx0, hx1, hz0, _ = HARBOUR
    t.patch("Beach", -61, 33.5, hx0, 49.5, P.SAND, "sand", y=0.02)
    t.patch("BeachEast", hx1, 33.5, 61, 49.5, P.SAND, "sand", y=0.02)
    t.patch("HarbourSand", hx0, 33.5, hx1, hz0, P.SAND, "sand", y=0.02)
    # Streets
    t.road("CoastRoad", (-61, 28), (61, 28), 9, cross=True)
    t.road("BoulevardSouthW", (-3.6, -61), (-3.6, -20), 5.2, pavement=0)
    t.road("BoulevardSouthE", (3.6, -61), (3.6, -20), 5.2, pavement=0)
    t.road("BoulevardNorthW", (-3.6, 4), (-3.6, 23.5), 5.2, pavement=0)
    t.road("BoulevardNorthE", (3.6, 4), (3.6, 23.5), 5.2, pavement=0)
    for name, z0, z1 in (("South", -61, -20), ("North", 4, 23.5)):
        t.patch("Median" + name, -1, z0, 1, z1, P.GRASS_DARK, "grass", y=0.03)
        t.patch("Boulevard%sPavementW" % name, -8.7, z0, -6.2, z1, P.PAVEMENT, "pavement", y=0.04, tex_cell=2.5)
        t.patch("Boulevard%sPavementE" % name, 6.2, z0, 8.7, z1, P.PAVEMENT, "pavement", y=0.04, tex_cell=2.5)
    t.road("HarbourRoadW", (-61, -8), (-12, -8), 9, cross=True)
    t.road("HarbourRoadE", (12, -8), (61, -8), 9, cross=True)
    t.road("WestStreet", (-42, -61), (-42, 23.5), 8)
    t.road("EastStreet", (42, -61), (42, 23.5), 8)
    for i, (x, w) in enumerate([(-42, 8), (42, 8)]):
        for j, z in enumerate([-8, 28]):
            t.junction("Junction%d%d" % (i, j), x, z, w, 9)
    t.junction("JunctionBoulevard", 0, 28, 12.4, 9)
    # Roundabout with a palm island and a fountain
    t.disc("Roundabout", 0, -8, 12.0, P.ASPHALT, Y_JUNCTION + 0.005)
    t.disc("RoundaboutCurb", 0, -8, 6.6, P.CURB, Y_JUNCTION + 0.02)
    t.disc("RoundaboutIsland", 0, -8, 6.0, P.GRASS_DARK, Y_JUNCTION + 0.03, "grass")
    t.add("Fountain", 0, -8)
    t.crossing("ZebraBoulevard", -3.6, -31, 5.2)
    t.crossing("ZebraBoulevardE", 3.6, -31, 5.2)
    t.crossing("ZebraCoast", 0, 28, 9, yaw=90)
    # Parking lot beside the roundabout
    t.patch("ParkingLot", 12, 1, 34, 20, "#6b7079", y=0.03)
    for i in range(6):
        t.patch("Bay%d" % i, 13 + i * 3.6, 10.3, 13.2 + i * 3.6, 19.5, P.LANE, y=0.035)

    # ---- palms ("PalmTree", tag "Tree") on the median, the promenade and the beach
    palms = ["PalmTree", "PalmTree_Tall"]
    k = 0
    for z in (-56, -46, -36, -26, 10, 19):
        t.add(palms[k % 2], 0, z, (k * 67) % 360)
        k += 1
    for x in (-50, -34, -22, -12, 12, 22, 34, 50):
        t.add(palms[k % 2], x, 34.5, (k * 53) % 360)
        k += 1
    for x, z in [(-55, 44), (-30, 46), (-18, 47), (18, 46), (40, 44), (56, 41)]:
        t.add(palms[k % 2], x, z, (k * 41) % 360)
        k += 1
    for x, z in [(-3.5, -4), (3.5, -12), (-8.4, -44), (8.4, -38), (-8.4, 14), (8.4, -52)]:
        t.add(palms[k % 2], x, z, (k * 29) % 360)
        k += 1
    for x, z in [(-20, -30), (-30, -50), (24, -50), (30, -26), (-30, 10), (-52, 0), (52, -40), (52, 12)]:
        t.add(["Tree_Round", "Tree_Round_Light", "Tree_Pine"][k % 3], x, z)
        k += 1
    for x, z in [(-11, -17), (11, -17), (-36, 6), (46.5, 18), (-46.5, -30)]:
        t.add("Bush", x, z)

    # ---- villas, hotel, shops, beach huts
    for prefab, x, z, yaw in [
        ("Villa_Modern_Teal", -17, -52, 90), ("Villa_Modern_Coral", -17, -40, 90), ("Villa_Shop_Cafe", -16, -26, 90),
        ("Villa_Bungalow_Lilac", 18, -53, -90), ("Villa_Modern_Teal", 18, -40, -90), ("Villa_Shop_Bakery", 16, -26, -90),
        ("Villa_Modern_Coral", -20, 5, 90), ("Villa_Bungalow_Yellow", -20, 17, 90), ("Villa_Shop_Cafe", -30, -22, 0),
        ("Villa_Modern_Coral", 54, -52, -90), ("Villa_Bungalow_Yellow", 54, -22, -90), ("Villa_Modern_Teal", 54, 4.5, -90),
        ("Villa_Bungalow_Lilac", -54, -52, 90), ("Villa_Modern_Coral", -54, -20, 90), ("Villa_Cottage_Blue", -54, 12, 90),
        ("Villa_BeachHut_Pink", -44, 41, 180), ("Villa_BeachHut_Aqua", -38, 41, 180), ("Villa_BeachHut_Lemon", -26, 41, 180),
        ("Villa_BeachHut_Aqua", 26, 41, 180), ("Villa_BeachHut_Pink", 32, 41, 180), ("Villa_BeachHut_Lemon", 47, 40, 180),
    ]:
        t.add(prefab, x, z, yaw)

    # ---- beach life
    for x, z in [(-34, 38), (-14, 43), (-20, 40), (10, 42), (38, 38), (54, 46)]:
        t.add("BeachUmbrella", x, z)
    for x, z, yaw in [(-33, 40, 10), (-13, 45, -20), (-19, 42, 180), (11, 44, 30), (39, 40, -10)]:
        t.add("DeckChair", x, z, yaw)
    t.add("Campfire", 16, 39)
    t.add("Campfire", -46, 46)
    for x, z in [(57, 36), (57, 38.5)]:
        t.add("Gas_Tank", x, z, 0)
    for x, z in [(59, 34.5), (-58, 34), (36, -14)]:
        t.add("FireBarrel", x, z)
    for x, z, yaw in [(58.5, 44, 0), (57.6, 45.6, 20), (-58, 38, 0)]:
        t.add("Crate", x, z, yaw)

    # ---- walls, fences, lamps, benches
    for z in (-56, -46, -34):
        t.add("Wall_Stone", -10, z, 90)
        t.add("Wall_Brick", 10, z, 90)
    for x in (-21, -14.5):
        t.add("Wall_Brick", x, -15.6, 0)
    for z in (-50, -36, -16, 8):
        t.add("Fence_Picket", -48.8, z, 90)
        t.add("Fence_Picket", 48.8, z, 90)
    for x in (-56, -30, -18, 18, 30, 56):
        t.add("StreetLamp", x, 34.7, 180)
    for x, z, yaw in [(-8.4, -28, 90), (8.4, -46, -90), (-8.4, 20, 90), (8.4, 8, -90)]:
        t.add("StreetLamp", x, z, yaw)
    for x, z, yaw in [(-40, 34.9, 0), (-8, 34.9, 0), (14, 34.9, 0), (44, 34.9, 0), (3, -3, 180)]:
        t.add("Bench", x, z, yaw)
    for x, z in [(-20, 34.7), (20, 34.7), (8.5, -16)]:
        t.add("TrashBin", x, z)
    for x, z in [(-8.6, 4.2), (8.6, -25), (-38, -12.5), (38, -3.4), (11, 2)]:
        t.add("TrafficCone", x, z)
    for x, z in [(-8.6, -12.8), (38.5, 23.2)]:
        t.add("Hydrant", x, z)

    # ---- power poles along Harbour Road
    for x in (-54, -30, -18, 18, 30, 54):
        t.add("PowerPole", x, -2.6)
    t.add("PowerPole", -46.6, -40)
    t.add("PowerPole", 46.6, -30)

    # ---- sign boards ("PoleMe")
    for prefab, x, z, yaw in [
        ("SignBoard_Burger", -9.6, -40, 90), ("SignBoard_Stop", 6.8, -22, 180), ("SignBoard_Arrow", -6.8, -22, 180),
        ("SignBoard_Surf", 9.6, -28.5, -90), ("SignBoard_Hotel", -9.6, 10, 90), ("SignBoard_IceCream", -24, 36.2, 180),
        ("SignBoard_Pizza", 36.5, 12, -90), ("SignBoard_Stop", 6.8, 22.8, 0), ("SignBoard_Arrow", -37.6, -13.2, 180),
        ("SignBoard_Cinema", 47, -46, -90), ("SignBoard_Surf", 26, 36.2, 180), ("SignBoard_Stop", 37.6, 22.8, 0),
    ]:
        t.add(prefab, x, z, yaw)

    # A "keep left" sign in the boulevard's lane: level 2's sign lies on the dinosaur's way.
    t.add("SignBoard_Arrow", 4.0, -41.5, 0)

    # ---- parked cars ("ParkingCars"): along the boulevard, Harbour Road and in the lot
    cars = ["Car_Sedan_Red", "Car_Hatch_Yellow", "Car_Van_Orange", "Car_Sedan_Blue", "Car_Pickup_Purple",
            "Car_Hatch_Green", "Car_Sedan_White", "Car_Van_Teal", "Car_Hatch_Pink", "Car_Pickup_Black"]
    spots = [(5.3, -45, 0), (-5.3, -40, 180), (5.3, -34, 0), (5.3, -24.5, 0), (-5.3, 14, 180), (5.3, 17, 0),
             (-24, -5.2, 90), (-34, -10.8, 270), (24, -10.8, 270), (-30, 31.4, 90), (-44.4, -44, 0)]
    spots += [(14.8 + i * 3.6, 14.5, 0) for i in range(5)]
    spots += [(16, 5.5, 90), (23.3, 5.5, 90), (30.6, 5.5, 90)]
    for i, (x, z, yaw) in enumerate(spots):
        t.add(cars[i % len(cars)], x, z, yaw)

    # ---- people ("Enemy")
    people = ["Person_Orange", "Person_Cyan", "Person_Red", "Person_Purple", "Person_Yellow", "Person_Green",
              "Person_Pink", "Person_Blue"]
    for i, (x, z, yaw) in enumerate([
        (7.4, -47, 240), (-7.4, -42, 120), (2.4, -37, 180), (7.4, -20, 200), (-7.4, -16, 140), (-7.4, 8, 100),
        (-14, 38, 180), (-2, 37, 200), (10, 40, 150), (30, 37, 170), (-40, 38, 190), (30, 10, 270), (20, 18, 180),
        (-44.8, -20, 90), (46.8, -14, 270),
    ]):
        t.add(people[i % len(people)], x, z, yaw)

    # ---- cars and people on routes
    routes, walkers = [], []
    for args in [
        ("DrivingCar_Bus", "wpobstacle", "BusHarbour", [(56, -6.4), (16, -6.4)], 5, False, 270),
        ("DrivingCar_Taxi", "wpobstacle", "TaxiBoulevard", [(-2.9, -22), (-2.9, -58)], 6, False, 180),
        ("DrivingCar_Police", "wpObstacle2", "PoliceWest", [(-40.2, -56), (-40.2, 20)], 7, True, 0),
        ("DrivingCar_Sedan", "wpObstacle3", "SedanCoast", [(-56, 28.9), (56, 28.9)], 7, True, 90),
        ("DrivingCar_Hatch", "wpObstacle4", "HatchEast", [(43.8, 20), (43.8, -56)], 6, True, 180),
        ("DrivingCar_Taxi", "wpObstacle3", "TaxiCoast", [(50, 26.4), (-50, 26.4)], 6, True, 270),
        ("WalkingPerson_C", "wpObstacle4", "StrollPromenade", [(-50, 33.0), (50, 33.0)], 1.4, True, 90),
        ("WalkingPerson_A", "wpObstacle2", "StrollHarbour", [(-46, -14.2), (-16, -14.2)], 1.3, True, 90),
    ]:
        r, _ = waypoint_walker(t, *args)
        routes.append(r)
    walkers.append(triggered_walker(t, "CrossingWalker", "charmoving2", -7.6, -31,
                                    [("Person_Purple", 0, 0, 90, "walk")], (7.6, -31), 1.6, "person_walker"))
    walkers.append(triggered_walker(t, "StrollingPair", "charmoving1", -34, -1.6,
                                    [("Person_Cyan", 0, 0, 90, "walk"), ("Person_Red", 0, 0.9, 90, "walk")],
                                    (-14, -1.6), 1.2, "pair_walker"))
    walkers.append(triggered_walker(t, "Jogger", "charmoving", 0, -4,
                                    [("Person_Yellow", 0, 0, 90, "jog")], (1, -4), 1.0, "person_walker"))
    triggers = [trigger("trigger1", 3.6, -42, 5.2, 2), trigger("trigger2", -20, -8, 2, 9),
                trigger("trigger3", 3.6, 12, 5.2, 2), trigger("trigger4", 20, -8, 2, 9)]
    return scene(t, (3.6, -54), 0, routes, triggers, walkers, help_panel=False), t
