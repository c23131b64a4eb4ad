// The level grid of screen textures: shows the levels that progress has unlocked, stores the
// tapped level in "Level" and opens the loading scene; the back button and the back key return
// to the dinosaur selection.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/GUITexture.h"
#include "game/progress/FrontEndChoices.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class LevelSelection : public eng::Component {
public:
    static constexpr int kLevels = 15;

    std::vector<eng::Ref<eng::GUITexture>> levels;  // entry k: level k; entry 0 unused
    eng::Ref<eng::GUITexture> LevelBg, backGui;
    int buildTexPageWidth = 1280;
    int buildTexPageHeight = 800;

    // "level" + the number last chosen, on the grid or through a level button; empty until then.
    static inline std::string& levelname = FrontEndChoices::levelname;

    // The highest playable level: "LevelUnlock", never below 1.
    static int unlockedUpTo();

    void Start() override;
    void Update() override;

    void LevelComAd();
    void CheckLock();
    void InputActions();
    void LoadLevel();

    static void Reflect(eng::ClassBuilder<LevelSelection>& c);

private:
    eng::GUITexture* level(int k) const;
};
