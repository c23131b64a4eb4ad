// The home screen: the main and settings panels of screen-texture buttons sliding in and out
// with a spring, the menu camera gliding to each panel's post, the exit dialog on the back key,
// and the buttons that start the game or reach the framework.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/GUITexture.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class MenuHandler : public eng::Component {
public:
    // Main panel.
    eng::Ref<eng::GUITexture> Play, Settings, MGamesMenu, LBoardMenu, AchMenu, Title, ShareMenu;
    glm::vec2 PlayPos{0.65f, 0.15f}, SettingsPos{0.05f, 0.35f}, MGamesMenuPos{0.05f, 0.035f};
    glm::vec2 LBoardMenuPos{0.78f, 0.85f}, AchMenuPos{0.88f, 0.85f}, TitleMenuPos{0.23f, 0.42f};
    glm::vec2 PlayPrePos{0}, SettingsPrePos{0}, MGamesMenuPrePos{0}, LBoardMenuPrePos{0}, AchMenuPrePos{0},
        TitleMenuPrePos{0};

    // Settings panel.
    eng::Ref<eng::GUITexture> HomeSet, SoundSet, MGamesSet, LogoSet;
    glm::vec2 HomeSetPos{0.05f, 0.87f}, SoundSetPos{0.1f, 0.058f}, MGamesSetPos{0.75f, 0.058f},
        LogoSetPos{0.16f, 0.15f};
    glm::vec2 HomeSetPrePos{0}, SoundSetPrePos{0}, MGamesSetPrePos{0}, LogoSetPrePos{0};

    std::string MenuShowing;
    eng::Ref<eng::GameObject> QuitObj;
    eng::Ref<eng::GameObject> MyCamera, CamPosMain, CamPosSet;
    int buildTexPageWidth = 1280;
    int buildTexPageHeight = 800;

    void Start() override;
    void Update() override;

    void ButtonActions(const std::string& ClickedButton);
    void TweenMainMenu();
    void DeTweenMainMenu();
    void TweenSettings();
    void DeTweenSettings();

    static void Reflect(eng::ClassBuilder<MenuHandler>& c);

private:
    void showMain();
    void showSettings();
    void glideCamera();
};
