"""Screen-space objects of a level scene, laid out for the 1280 x 800 reference page: the HUD,
the help and mission panels, the congratulation board and the pause screen. Positions are
normalised (0..1 from the bottom-left); pixel sizes are reference pixels, which the scripts
rescale with the screen."""

from sceneio import obj, comp

W, H = 1280.0, 800.0

# GUIText anchors (engine TextAnchor numbers).
UPPER_LEFT, UPPER_CENTER, UPPER_RIGHT, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 0, 1, 2, 3, 4, 5


# Languages with pictures of their own, in the order the observers list them.
LANGUAGES = ["fr", "es", "de", "pt"]


def tex(name, picture, px, py, w, h, depth=0.0, active=None, color=None, key=None):
    """A screen texture whose bottom-left corner sits at reference pixel (px, py). With a text
    key, the picture follows the player's language (picture_fr, picture_es, ...)."""
    c = comp("GUITexture", texture=picture, pixelInset=[0, 0, w, h])
    if color:
        c["color"] = color
    components = [c]
    if key:
        components.append(comp("SpriteeObserver", key=key,
                               sourceSprites=[picture] + [picture + "_" + lang for lang in LANGUAGES]))
    return obj(name, position=(px / W, py / H, depth), components=components, active=active)


def text(name, value, px, py, size, anchor=MIDDLE_CENTER, depth=1.0, color=None, active=None, font_divisor=None):
    c = comp("GUIText", text=value, fontSize=size, anchor=anchor, bold=True, outline=True)
    if color:
        c["color"] = color
    components = [c]
    if font_divisor:
        components.append(comp("ScreenFit", fontDivisor=font_divisor))
    return obj(name, position=(px / W, py / H, depth), components=components, active=active)


def centred(w, h, cy=H / 2):
    return (W - w) / 2, cy - h / 2


def build(help_panel):
    """Returns the screen objects and the paths the scripts refer to."""
    refs = {}
    # ---------------------------------------------------------------- HUD (hidden while paused)
    top = H - 12 - 66
    hud = [
        tex("ScoreFrame", "level_score_frame", 16, top, 204, 66, 0),
        text("ScoreHUD", "0", 16 + 124, top + 33, 28, MIDDLE_CENTER, 1, color=[1, 1, 1, 1]),
        tex("TimeFrame", "level_time_frame", (W - 204) / 2, top, 204, 66, 0),
        text("Time_Text", "00:00", W / 2 + 22, top + 33, 28, MIDDLE_CENTER, 1, font_divisor=45),
        tex("TargetIcon", "level_target_icon", W - 16 - 76 - 12 - 166, top, 166, 66, 0),
        text("DestoyrdText", "0", W - 16 - 76 - 12 - 166 + 70, top + 33, 28, MIDDLE_LEFT, 1),
        text("TotalTargetText", "    / 0", W - 16 - 76 - 12 - 166 + 70, top + 33, 28, MIDDLE_LEFT, 1),
        tex("JoysticBg", "level_joystick_bg", 40, 40, 179, 179, 0),
        tex("JoysticMain", "level_joystick_knob", 40, 40, 179, 179, 0.5),
        tex("AttackButn", "level_attack_button", W - 40 - 128, 40, 128, 128, 0, key="BITE"),
    ]
    # The base drives the axes from the touch that holds it and moves the knob.
    next(o for o in hud if o["name"] == "JoysticBg")["components"].append(comp("VirtualJoystick", knob="HUD/JoysticMain"))
    for o in hud:
        refs[o["name"]] = "HUD/" + o["name"]
    screen = [obj("HUD", children=hud)]

    # ---------------------------------------------------------------- pause button and screen
    pbx, pby = centred(868, 336, H / 2)
    bw, gap = 260, (868 - 3 * 260) / 4
    pause = [
        tex("PauseHUD", "level_pause_button", W - 16 - 76, top, 76, 66, 2),
        tex("PauseBoard", "level_pause_board", pbx, pby, 868, 336, 10, key="PAUSED"),
        tex("Resume", "level_resume_button", pbx + gap, pby + 60, bw, 72, 11, key="RESUME"),
        tex("Restart", "level_restart_button", pbx + 2 * gap + bw, pby + 60, bw, 72, 11, key="RESTART"),
        tex("HomePause", "level_home_button", pbx + 3 * gap + 2 * bw, pby + 60, bw, 72, 11, key="HOME"),
    ]
    for o in pause:
        refs[o["name"]] = "PauseScreen/" + o["name"]
    screen.append(obj("PauseScreen", children=pause))

    # ---------------------------------------------------------------- mission panel
    mx, my = centred(868, 540)
    # The panel picture draws the row labels; the numbers are the level manager's texts.
    col = mx + 868 * 0.66
    # Row centres of the panel picture, from its top (LevelPictures.cpp, kMissionRows); the
    # level's time sits beside the title (kMissionTime).
    rows = [my + 540 - top for top in (150, 206, 262, 318, 374)]
    mission = [
        tex("mission_bg", "level_panel_shade", mx, my, 868, 540, 20),
        tex("mission", "level_mission_panel", mx, my, 868, 540, 21, key="MISSION"),
        tex("missionclose", "level_play_button", (W - 168) / 2, my + 30, 168, 73, 22, key="PLAY"),
        text("treestext", "0", col, rows[0], 36, MIDDLE_CENTER, 23, color=[1, 0.92, 0.3, 1]),
        text("villlastext", "0", col, rows[1], 36, MIDDLE_CENTER, 23, color=[1, 0.92, 0.3, 1]),
        text("enemytext", "0", col, rows[2], 36, MIDDLE_CENTER, 23, color=[1, 0.92, 0.3, 1]),
        text("carstext", "0", col, rows[3], 36, MIDDLE_CENTER, 23, color=[1, 0.92, 0.3, 1]),
        text("totaltext", "0", col, rows[4], 36, MIDDLE_CENTER, 23, color=[1, 0.6, 0.2, 1]),
        text("timetext", "00:00", mx + 762, my + 540 - 66, 36, MIDDLE_CENTER, 23, color=[0.6, 0.9, 1, 1]),
    ]
    for o in mission:
        refs[o["name"]] = "MissionPanel/" + o["name"]
    screen.append(obj("MissionPanel", children=mission))

    # ---------------------------------------------------------------- help panel (level 1 only shows it)
    if help_panel:
        help_ = [
            tex("helpbg", "level_help_panel", mx, my, 868, 540, 30, active=False, key="HOW_TO_PLAY"),
            tex("helpclose", "level_ok_button", (W - 168) / 2, my + 30, 168, 73, 31, active=False, key="OK"),
        ]
        for o in help_:
            refs[o["name"]] = "HelpPanel/" + o["name"]
        screen.append(obj("HelpPanel", children=help_))

    # ---------------------------------------------------------------- congratulation board
    wish = [
        tex("CongratsBoard", "level_congrats_board", 0.2 * W, 0.2 * H, 842, 433, 40, key="LEVEL_COMPLETE"),
        tex("NextButton", "level_next_button", 0.5 * W, 0.2 * H, 84, 83, 41),
    ]
    for o in wish:
        refs[o["name"]] = "WishBoard/" + o["name"]
    screen.append(obj("WishBoard", children=wish))
    return screen, refs
