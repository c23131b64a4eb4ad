"""Picture definitions of the level scenes (drawn by the engine's picture factory, or PNGs
composed by tools/level-gen/compose_pictures)."""

import os

from sceneio import ASSETS


def rgb(hex_colour, a=1.0):
    return [round(int(hex_colour[i:i + 2], 16) / 255.0, 3) for i in (1, 3, 5)] + [a]


def town():
    return {
        "town_grass": {"kind": "grass", "size": 256, "seed": 11},
        "town_road": {"kind": "road", "size": 256, "seed": 12},
        "town_pavement": {"kind": "pavement", "size": 256, "seed": 13},
        "town_brick": {"kind": "brick", "width": 256, "height": 256, "color": [0.85, 0.85, 0.85, 1], "seed": 14},
        "town_roof_tiles": {"kind": "brick", "width": 256, "height": 256, "color": [0.9, 0.9, 0.9, 1], "seed": 15},
        "town_wood": {"kind": "wood", "size": 256, "color": [0.85, 0.85, 0.85, 1], "seed": 16},
        "town_water": {"kind": "water", "size": 256, "seed": 17},
        "town_hedge": {"kind": "grass", "size": 128, "seed": 18},
        "town_facade": {"kind": "checker", "width": 64, "height": 64, "cells": 2,
                        "a": [1, 1, 1, 1], "b": [0.97, 0.97, 0.97, 1]},
        "town_sand": {"kind": "checker", "width": 128, "height": 128, "cells": 16,
                      "a": [1, 1, 1, 1], "b": [0.95, 0.93, 0.88, 1]},
        "town_sign_burger": {"kind": "logo", "text": "BURGERS", "width": 512, "height": 280, "badge": rgb("#ffb703"),
                             "repeat": False},
        "town_sign_pizza": {"kind": "logo", "text": "PIZZA", "width": 512, "height": 280, "badge": rgb("#e63946"),
                            "repeat": False},
        "town_sign_icecream": {"kind": "logo", "text": "ICE CREAM", "width": 512, "height": 280,
                               "badge": rgb("#ff8fab"), "repeat": False},
        "town_sign_cinema": {"kind": "logo", "text": "CINEMA", "width": 512, "height": 280, "badge": rgb("#4361ee"),
                             "repeat": False},
        "town_sign_surf": {"kind": "logo", "text": "SURF SHOP", "width": 512, "height": 280, "badge": rgb("#00b4d8"),
                           "repeat": False},
        "town_sign_hotel": {"kind": "logo", "text": "HOTEL", "width": 512, "height": 280, "badge": rgb("#8338ec"),
                            "repeat": False},
        "town_sign_stop": {"kind": "logo", "text": "STOP", "width": 256, "height": 256, "badge": rgb("#e53935"),
                           "repeat": False},
        "town_sign_arrow": {"kind": "arrow", "width": 256, "height": 256, "direction": "right",
                            "color": [1, 1, 1, 1], "repeat": False},
    }


COMPOSED = os.path.join(ASSETS, "pictures")


def composed(name, fallback):
    """A PNG from the composer when it has been written, otherwise a factory picture."""
    if os.path.exists(os.path.join(COMPOSED, name + ".png")):
        return {"kind": "image", "file": name + ".png", "repeat": False}
    return fallback


def hud():
    blue, green, orange, red = rgb("#1e88e5"), rgb("#43a047"), rgb("#fb8c00"), rgb("#e53935")
    return {
        "level_score_frame": composed("level_score_frame", {"kind": "panel", "width": 204, "height": 66,
                                                             "color": [0.1, 0.16, 0.32, 0.85], "border": rgb("#ffd166")}),
        "level_time_frame": composed("level_time_frame", {"kind": "panel", "width": 204, "height": 66,
                                                           "color": [0.1, 0.16, 0.32, 0.85], "border": rgb("#ffd166")}),
        "level_target_icon": composed("level_target_icon", {"kind": "panel", "width": 166, "height": 66,
                                                             "color": [0.1, 0.16, 0.32, 0.85], "border": rgb("#ffd166")}),
        "level_joystick_bg": {"kind": "circle", "size": 192, "color": [1, 1, 1, 0.28]},
        "level_joystick_knob": composed("level_joystick_knob", {"kind": "circle", "size": 192, "color": [1, 1, 1, 0.6]}),
        "level_attack_button": composed("level_attack_button", {"kind": "button", "width": 128, "height": 128,
                                                                 "color": red, "label": "BITE", "radius": 64}),
        "level_pause_button": {"kind": "roundButton", "size": 132, "color": orange, "icon": "pause"},
        "level_pause_board": composed("level_pause_board", {"kind": "panel", "width": 868, "height": 336,
                                                             "color": [0.1, 0.16, 0.32, 0.94], "border": rgb("#ffd166")}),
        "level_resume_button": {"kind": "button", "width": 260, "height": 72, "color": green, "label": "RESUME"},
        "level_restart_button": {"kind": "button", "width": 260, "height": 72, "color": orange, "label": "RESTART"},
        "level_home_button": {"kind": "button", "width": 260, "height": 72, "color": blue, "label": "HOME"},
        "level_panel_shade": {"kind": "panel", "width": 64, "height": 64, "color": [0, 0, 0, 0.0], "border": [0, 0, 0, 0]},
        "level_mission_panel": composed("level_mission_panel", {"kind": "panel", "width": 868, "height": 540,
                                                                 "color": [0.1, 0.16, 0.32, 0.94], "border": rgb("#ffd166")}),
        "level_help_panel": composed("level_help_panel", {"kind": "panel", "width": 868, "height": 540,
                                                           "color": [0.1, 0.16, 0.32, 0.94], "border": rgb("#ffd166")}),
        "level_play_button": {"kind": "button", "width": 168, "height": 73, "color": green, "label": "PLAY"},
        "level_ok_button": {"kind": "button", "width": 168, "height": 73, "color": green, "label": "OK"},
        "level_congrats_board": composed("level_congrats_board", {"kind": "logo", "text": "WELL DONE!", "width": 842,
                                                                   "height": 433}),
        "level_next_button": {"kind": "roundButton", "size": 128, "color": green, "icon": "next"},
    }
