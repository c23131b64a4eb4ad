// The framework's sample menu page ("MenuScene"): how a game's menu calls the framework, in the
// fewest lines. Every operation is bound to a button of the page.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class Dummy_MenuPageHandler : public eng::Component {
public:
    void Play();
    void OnRewardedVideoClick();
    void MoreGames();
    void Share();
    void SharePopup(int levelNumber);
    void RatePopup(int levelNumber);
    void FacebookShare();

    void Start() override;
    static void Reflect(eng::ClassBuilder<Dummy_MenuPageHandler>& c);
};
