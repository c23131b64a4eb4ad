// The frame of the dinosaur selection screen: sizes its textures, keeps the player's total
// score on screen and leads back to the main menu (back button and back key).
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class SelectMe : public eng::Component {
public:
    eng::Ref<eng::GUITexture> SelectDino, TotalScoreTexture, Back, NextButton, PrevButton, ContinueBtn;
    eng::Ref<eng::GUIText> TotalScoreText;
    int buildTexPageWidth = 1280;
    int buildTexPageHeight = 800;

    void Start() override;
    void Update() override;

    static void Reflect(eng::ClassBuilder<SelectMe>& c);

private:
    void backToMenu();
};
