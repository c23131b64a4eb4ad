// Runs one level on the scene object "GameManager": resets the level's points and counts,
// sets the four targets from the level table, lays out the HUD, and finishes the level
// (results scene "LevelComplete") once every target count is met.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class GameManager : public eng::Component {
public:
    // Shared with the controller, the timer and the pause screen; they outlive the scene.
    static inline int target1 = 0, target2 = 0, target3 = 0, target4 = 0;
    static inline int target1Destroyed = 0, target2Destroyed = 0, target3Destroyed = 0, target4Destroyed = 0;
    static inline int LevelTarget = 0;
    static inline bool LevelCompleted = false;

    eng::Ref<eng::GUIText> ScoreHUD, DestoyrdText, TotalTargetText;
    eng::Ref<eng::GUIText> treestext, villlastext, enemytext, carstext, totaltext;
    // The level's time limit on the mission panel, shown with the target numbers.
    eng::Ref<eng::GUIText> timetext;
    eng::Ref<eng::GUITexture> TargetIcon, TimeFrame, ScoreFrame, CongratsBoard, NextButton;
    eng::Ref<eng::GameObject> WishBoard;
    eng::Ref<eng::GUITexture> JoysticBg, JoysticMain;

    void Start() override;
    void Update() override;

    void DisableTextTarget();
    void EnableTextTarget();
    void Timer();
    void CheckLevelComplete();
    void FinishLevel();
    void ShowTarget();
    void InputActions();
    // Before play the clock and the mission panel show the time the level gives.
    void ShowTimeLimit();

    // Targets of levels 1..15 in the order trees, "PoleMe" props, people, cars.
    struct Targets {
        int trees, poles, people, cars;
    };
    static bool targetsFor(int level, Targets& out);

    static void Reflect(eng::ClassBuilder<GameManager>& c);

private:
    void setTargetTexts(bool shown);
};
