// The level-complete screen: banks the level's points into the total, unlocks the next
// level, posts the total to the leaderboard, slides its board and buttons in, asks for the
// level-completed interstitial, and offers next level, replay, home, more games and share.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class LevelComplete : public eng::Component {
public:
    eng::Ref<eng::GUITexture> Board, Title, GameWin;
    eng::Ref<eng::GUITexture> NextButton, Replay, Home, MGames, Share;
    eng::Ref<eng::GUITexture> ScoreBoard;
    eng::Ref<eng::GUIText> scoreGui, totalGui, ScoreText, totalscore;
    eng::Ref<eng::GUIText> Score, TotalScore;
    int CurrentLevel = 0;

    void Start() override;
    void Update() override;
    void LevelComAd();

    static void Reflect(eng::ClassBuilder<LevelComplete>& c);
};
