// The level scenes' composed interface pictures: the mission and help panels with their
// labels and icons, the congratulation and pause boards, the HUD frames, the joystick and
// the attack button. Layout numbers match tools/level-gen/hud.py (reference 1280 x 800).
#pragma once
#include <string>
#include <vector>

#include "engine/render/Image.h"

struct NamedPicture {
    std::string name;  // file name without ".png"
    eng::Image image;
};

class LevelPictures {
public:
    static std::vector<NamedPicture> all();

    static eng::Image missionPanel();
    static eng::Image helpPanel();
    static eng::Image congratsBoard();
    static eng::Image pauseBoard();
    static eng::Image hudFrame(const std::string& icon, int width);
    static eng::Image joystickBase();
    static eng::Image joystickKnob();
    static eng::Image attackButton();
};
