// The framework's sample game page ("GameScene"): counts 15 seconds, then shows its
// "completed" page and asks for the level-completed interstitial; pause, fail, home and play
// again show how a game's level calls the framework. The overlay pages in `UI` are told apart
// by their object names ("GameCompleted_UI", "GameFailed_UI", "pausePage_UI").
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
template <class T>
class ClassBuilder;
class GameObject;
class UIText;
}  // namespace eng

class Dummy_GameManagerHandler : public eng::Component {
public:
    eng::Ref<eng::UIText> text;
    float timeValue = 0;
    bool isTimeStart = false;
    std::vector<eng::Ref<eng::GameObject>> UI;

    void StartGame();
    void StartTimer();
    void StopTimer();
    void GameCompleted();
    void GameFailed();
    void ShowPopup(std::string pageName);
    void Pause();
    void Home();
    void playAgain();

    void Start() override;
    void Update() override;
    static void Reflect(eng::ClassBuilder<Dummy_GameManagerHandler>& c);
};
