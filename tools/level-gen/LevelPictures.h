// The level scenes' composed interface pictures: the mission and help panels with their
// labels and icons, the congratulation and pause boards, the HUD frames, the joystick and
// the attack button. Layout numbers match tools/level-gen/hud.py (reference 1280 x 800).
#pragma once
#include <map>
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
    // The pictures that carry words, drawn in the language set by setTexts.
    static std::vector<NamedPicture> withWords();
    // Key -> text of the language to draw in (null: English, the words as written here).
    static void setTexts(const std::map<std::string, std::string>* texts);

    static eng::Image missionPanel();
    static eng::Image helpPanel();
    static eng::Image congratsBoard();
    static eng::Image pauseBoard();
    static eng::Image hudFrame(const std::string& icon, int width);
    static eng::Image joystickBase();
    static eng::Image joystickKnob();
    static eng::Image attackButton();
};
