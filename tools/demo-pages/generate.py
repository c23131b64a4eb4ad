#!/usr/bin/env python3
"""Writes the framework's two demonstration scenes, assets/scenes/MenuScene.json and
GameScene.json: layout-interface pages in the game's style whose buttons call the sample
handlers. Run it again after changing the layout here, then tools/l10n/generate.py (which
binds the pages' texts to their translations); the JSON is what the game loads."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def image(name, picture, x, y, w, h, children=None, active=True, button=None, raycast=True):
    o = {"name": name, "position": [x, y, 0],
         "components": [{"type": "UIImage", "picture": picture, "size": [w, h], "raycastTarget": raycast}]}
    if button:
        o["components"].append({"type": "UIButton", "onClick": button})
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def text(name, s, x, y, w, size, colour=(1, 1, 1, 1)):
    return {"name": name, "position": [x, y, 0],
            "components": [{"type": "UIText", "text": s, "fontSize": size, "size": [w, size * 1.6],
                            "color": list(colour), "raycastTarget": False}]}


def bind(obj, component, method, arg=None):
    b = {"object": obj, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return [b]


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "clearFlags": 1, "backgroundColor": [0.18, 0.52, 0.2, 1]}]}


def menu_scene():
    h = ("MenuPage", "Dummy_MenuPageHandler")
    buttons = [
        ("Play", "demo_btn_play", "Play", None),
        ("RewardedVideo", "demo_btn_rewarded", "OnRewardedVideoClick", None),
        ("Share", "demo_btn_share", "Share", None),
        ("SharePopup", "demo_btn_share_popup", "SharePopup", 5),
        ("RatePopup", "demo_btn_rate_popup", "RatePopup", 3),
        ("SignOut", "demo_btn_sign_out", "FacebookShare", None),
    ]
    rows = []
    for i, (name, picture, method, arg) in enumerate(buttons):
        x = -1.75 if i % 2 == 0 else 1.75
        y = 1.15 - 1.15 * (i // 2)
        rows.append(image(name, picture, x, y, 320, 84, button=bind(*h, method, arg)))
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [
        image("Background", "frontend_level_bg", 0, 0, 1280, 800, raycast=False),
        image("Title", "demo_title_menu", 0, 3.0, 640, 130, raycast=False),
        image("Board", "demo_board", 0, -0.45, 820, 500, raycast=False, children=rows),
        text("Note", "A sample page: each button calls one framework operation", 0, -3.55, 1000, 26),
    ]}
    return {"comment": "The framework's sample menu page: how a game's menu calls the framework. Not part of the game's own flow; start it with --scene MenuScene.",
            "objects": [camera(), {"name": "MenuPage", "components": [{"type": "Dummy_MenuPageHandler"}]}, canvas]}


def overlay(name, title_picture, buttons, h):
    children = [image("Title", title_picture, 0, 1.35, 560, 120, raycast=False)]
    for i, (bname, picture, method) in enumerate(buttons):
        x = (i - (len(buttons) - 1) / 2) * 3.3
        children.append(image(bname, picture, x, -0.9, 300, 84, button=bind(*h, method)))
    return image(name, "frontend_dim", 0, 0, 1280, 800, active=False, children=[
        image("Board", "demo_board", 0, 0, 820, 460, raycast=False, children=children)])


def game_scene():
    h = ("GamePage", "Dummy_GameManagerHandler")
    pages = [
        overlay("GameCompleted_UI", "demo_title_completed",
                [("PlayAgain", "demo_btn_play_again", "playAgain"), ("Home", "demo_btn_home", "Home")], h),
        overlay("GameFailed_UI", "demo_title_failed",
                [("PlayAgain", "demo_btn_play_again", "playAgain"), ("Home", "demo_btn_home", "Home")], h),
        overlay("pausePage_UI", "demo_title_paused",
                [("Resume", "demo_btn_resume", "Pause"), ("Home", "demo_btn_home", "Home")], h),
    ]
    hud = [
        image("Background", "frontend_loading_bg", 0, 0, 1280, 800, raycast=False),
        image("TimerBoard", "demo_timer_board", 0, 2.2, 520, 200, raycast=False, children=[
            text("Caption", "TIME", 0, 0.45, 400, 30),
            text("Time", "0.00", 0, -0.25, 400, 64)]),
        text("Note", "The page completes after 15 seconds", 0, 0.6, 900, 30),
        image("Pause", "demo_btn_pause", -3.4, -2.4, 300, 84, button=bind(*h, "Pause")),
        image("Fail", "demo_btn_fail", 0, -2.4, 300, 84, button=bind(*h, "GameFailed")),
        image("Home", "demo_btn_home", 3.4, -2.4, 300, 84, button=bind(*h, "Home")),
    ]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": hud + pages}
    handler = {"name": "GamePage", "components": [{
        "type": "Dummy_GameManagerHandler", "text": "Canvas/TimerBoard/Time",
        "UI": ["Canvas/GameCompleted_UI", "Canvas/GameFailed_UI", "Canvas/pausePage_UI"]}]}
    return {"comment": "The framework's sample game page: counts 15 seconds, then shows its completed page. Not part of the game's own flow; reached from MenuScene.",
            "objects": [camera(), handler, canvas]}


def main():
    for name, scene in (("MenuScene", menu_scene()), ("GameScene", game_scene())):
        with open(os.path.join(ROOT, "assets", "scenes", name + ".json"), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
