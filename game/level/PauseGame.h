// The pause button and the pause screen of a level: resume, restart and home, freezing the
// game through the global time scale. In a level the Back key is the pause button: a press
// pauses, the next one resumes.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/GUITexture.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class PauseGame : public eng::Component {
public:
    eng::Ref<eng::GUITexture> PauseHUD;
    eng::Ref<eng::GUITexture> Resume, Restart, HomePause;
    eng::Ref<eng::GUITexture> PauseBoard;
    eng::Ref<eng::GameObject> Hiding;

    void Start() override;
    void Update() override;

    static void Reflect(eng::ClassBuilder<PauseGame>& c);

private:
    void showPauseScreen(bool shown);
    bool pauseScreenShown() const;
    void pause();
    void resume();
    void onBackKey();
    bool pauseButtonTapped(eng::GUITexture* button) const;
};
