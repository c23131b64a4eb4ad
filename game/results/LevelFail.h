// The level-failed screen: banks the level's points into the total, slides its board and
// buttons in, asks for the level-failed interstitial, and offers retry, more games and home.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/GUITexture.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class LevelFail : public eng::Component {
public:
    eng::Ref<eng::GUITexture> Board, Title;
    eng::Ref<eng::GUITexture> RetryButton, Mgames, Home;
    int CurrentLevel = 0;

    void Start() override;
    void Update() override;
    void LevelFailAd();

    static void Reflect(eng::ClassBuilder<LevelFail>& c);
};
