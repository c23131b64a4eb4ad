/*
 * Runs the menu as two groups of textures, each sliding between the place the scene gave it (the
 * PrePos fields) and its shown place (the Pos fields). MenuShowing names the current panel and
 * steers both the back key and the camera. A change of panel sets it, cancels the other panel's
 * pending arrival, slides the old panel out and schedules the new one. Update handles the back
 * key, then taps, then the camera, so the camera already follows a change made in the same frame.
 */
#include "frontend/MenuHandler.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/tween/iTween.h"
#include "engine/ui/GuiLayout.h"
#include "game/progress/OneShotSound.h"
#include "game/progress/PluginCalls.h"
#include "game/progress/PrefKeys.h"

using namespace eng;

namespace {

constexpr float kPanelTime = 1.9f;
constexpr float kPanelDelay = 0.1f;
constexpr float kPanelChange = 1.0f;  // the arriving panel is scheduled this long after the change

// Does nothing for a missing element, so a scene may leave out any button without disturbing the
// rest of its panel.
void slide(GUITexture* element, glm::vec2 to) {
    if (!element) return;
    TweenArgs a;
    a.x = to.x;
    a.y = to.y;
    a.time = kPanelTime;
    a.delay = kPanelDelay;
    a.easetype = EaseType::spring;
    iTween::MoveTo(element->gameObject(), a);
}

// A missing element reads as (0, 0); that value goes unused as long as the element stays missing,
// because slide returns early for it.
glm::vec2 layoutPosition(const GUITexture* element) {
    if (!element) return glm::vec2(0);
    const glm::vec3 p = element->gameObject()->transform().position();
    return {p.x, p.y};
}

// The exit dialog is hidden by scale 0 instead of being deactivated, and Update reads the same
// scale to tell whether it is open.
void setScale(GameObject* o, float s) {
    if (o) o->transform().setLocalScale(glm::vec3(s));
}

}  // namespace

void MenuHandler::Start() {
    setScale(QuitObj.get(), 0);
    MenuShowing = "Main";

    // These readings are the places the panels slide back to, so they must be taken before the
    // first tween moves anything. They replace whatever the scene stored in the PrePos fields.
    PlayPrePos = layoutPosition(Play.get());
    SettingsPrePos = layoutPosition(Settings.get());
    MGamesMenuPrePos = layoutPosition(MGamesMenu.get());
    LBoardMenuPrePos = layoutPosition(LBoardMenu.get());
    AchMenuPrePos = layoutPosition(AchMenu.get());
    TitleMenuPrePos = layoutPosition(Title.get());
    HomeSetPrePos = layoutPosition(HomeSet.get());
    SoundSetPrePos = layoutPosition(SoundSet.get());
    MGamesSetPrePos = layoutPosition(MGamesSet.get());
    LogoSetPrePos = layoutPosition(LogoSet.get());

    for (GUITexture* b : {Play.get(), Settings.get(), MGamesMenu.get(), HomeSet.get(), SoundSet.get(), MGamesSet.get()})
        GuiTextureSizer(b, 260, 72);
    GuiTextureSizer(LBoardMenu.get(), 108, 100);
    GuiTextureSizer(AchMenu.get(), 108, 100);
    GuiTextureSizer(Title.get(), 764, 276);
    GuiTextureSizer(ShareMenu.get(), 84, 84);
    GuiTextureSizer(LogoSet.get(), 868, 596);

    // With the tween's own delay the main panel starts to move 0.6 s after this call.
    Invoke("TweenMainMenu", 0.5f);

    PluginCalls::send("RequestInterstitial");
    PluginCalls::send("RequestRewardedVideoAd");
}

void MenuHandler::TweenMainMenu() {
    slide(Play.get(), PlayPos);
    slide(Settings.get(), SettingsPos);
    slide(MGamesMenu.get(), MGamesMenuPos);
    slide(LBoardMenu.get(), LBoardMenuPos);
    slide(AchMenu.get(), AchMenuPos);
    slide(Title.get(), TitleMenuPos);
    // Written each time the main panel is sent in, so also on the way back from the settings, not
    // just at the start.
    PlayerPrefs::SetString(PrefKeys::ComeFrom, "Menu");
}

// Relies on the positions recorded by Start. ShareMenu is sized there but belongs to neither
// slide.
void MenuHandler::DeTweenMainMenu() {
    slide(Play.get(), PlayPrePos);
    slide(Settings.get(), SettingsPrePos);
    slide(MGamesMenu.get(), MGamesMenuPrePos);
    slide(LBoardMenu.get(), LBoardMenuPrePos);
    slide(AchMenu.get(), AchMenuPrePos);
    slide(Title.get(), TitleMenuPrePos);
}

void MenuHandler::TweenSettings() {
    slide(HomeSet.get(), HomeSetPos);
    slide(MGamesSet.get(), MGamesSetPos);
    slide(SoundSet.get(), SoundSetPos);
    slide(LogoSet.get(), LogoSetPos);
}

void MenuHandler::DeTweenSettings() {
    slide(HomeSet.get(), HomeSetPrePos);
    slide(MGamesSet.get(), MGamesSetPrePos);
    slide(SoundSet.get(), SoundSetPrePos);
    slide(LogoSet.get(), LogoSetPrePos);
}

// A change cancels the other panel's arrival still pending from an earlier change, so quick
// taps back and forth never bring both panels on screen at once.
void MenuHandler::showMain() {
    // Changes at once, not when the panel arrives, so the camera and the back key follow the new
    // panel during the second of waiting.
    MenuShowing = "Main";
    CancelInvoke("TweenSettings");
    DeTweenSettings();
    Invoke("TweenMainMenu", kPanelChange);
}

void MenuHandler::showSettings() {
    MenuShowing = "Settings";
    // This also stops the first arrival scheduled by Start if that is still pending.
    CancelInvoke("TweenMainMenu");
    DeTweenMainMenu();
    Invoke("TweenSettings", kPanelChange);
}

// The names are matched exactly and any other text does nothing. "No" puts the dialog back into
// the hidden state that Start gives it.
void MenuHandler::ButtonActions(const std::string& ClickedButton) {
    if (ClickedButton == "Yes")
        Application::Quit();
    else if (ClickedButton == "No")
        setScale(QuitObj.get(), 0);
}

// Any value of MenuShowing other than "Settings" leads to the main post. Without a camera or the
// chosen post the camera stays where it is.
void MenuHandler::glideCamera() {
    GameObject* cam = MyCamera.get();
    GameObject* post = (MenuShowing == "Settings" ? CamPosSet : CamPosMain).get();
    if (!cam || !post) return;
    // A frame longer than a second would carry the camera past its post.
    const float f = Time::deltaTime < 1 ? Time::deltaTime : 1;
    // Each frame covers a share of the distance that is left, so the glide slows as it nears the
    // post: 10 units away with a frame of 0.02 s it moves 0.2, and in the next such frame 0.196.
    const glm::vec3 from = cam->transform().position();
    cam->transform().setPosition(from + (post->transform().position() - from) * f);
}

void MenuHandler::Update() {
    // Back: the settings panel steps back to the main panel. On the main panel the way out is
    // the framework's (its exit page or exit question); the menu's own exit dialog is for a
    // run without the framework.
    if (Input::GetKeyDown("Escape")) {
        // On the main panel with the framework present neither branch runs, and the key press is
        // left unconsumed.
        if (MenuShowing == "Settings") {
            Input::consumeKeyDown("Escape");
            showMain();
        } else if (!PluginCalls::frameworkPresent()) {
            Input::consumeKeyDown("Escape");
            // Each press toggles the dialog. Comparing with exactly 0 works because setScale
            // writes that very value when it hides it.
            if (GameObject* q = QuitObj.get()) setScale(q, q->transform().localScale().x == 0 ? 1.0f : 0.0f);
        }
    }

    // Each button is tested on its own without a look at MenuShowing, so it can be tapped while
    // its panel is still sliding.
    if (Input::GetMouseButtonDown(0)) {
        if (tappedThisFrame(LBoardMenu.get())) PluginCalls::send("ShowLeaderboard");
        if (tappedThisFrame(AchMenu.get())) {
            Log::info("At Ach");
            // This spelling is the operation name that is sent; correcting it here alone would ask
            // for a different operation.
            PluginCalls::send("ShowAcheivments");
        }
        if (tappedThisFrame(MGamesSet.get())) PluginCalls::send("MoreGames");
        if (tappedThisFrame(MGamesMenu.get())) PluginCalls::send("MoreGames");
        if (tappedThisFrame(Play.get())) World::current().requestLoad("CrocSelection");
        if (tappedThisFrame(Settings.get())) {
            OneShotSound::play("Button");
            showSettings();
        }
        if (tappedThisFrame(HomeSet.get())) {
            OneShotSound::play("Button");
            showMain();
        }
    }

    glideCamera();
}

void MenuHandler::Reflect(ClassBuilder<MenuHandler>& c) {
    c.field("Play", &MenuHandler::Play);
    c.field("Settings", &MenuHandler::Settings);
    c.field("MGamesMenu", &MenuHandler::MGamesMenu);
    c.field("LBoardMenu", &MenuHandler::LBoardMenu);
    c.field("AchMenu", &MenuHandler::AchMenu);
    c.field("Title", &MenuHandler::Title);
    c.field("ShareMenu", &MenuHandler::ShareMenu);
    c.field("PlayPos", &MenuHandler::PlayPos);
    c.field("SettingsPos", &MenuHandler::SettingsPos);
    c.field("MGamesMenuPos", &MenuHandler::MGamesMenuPos);
    c.field("LBoardMenuPos", &MenuHandler::LBoardMenuPos);
    c.field("AchMenuPos", &MenuHandler::AchMenuPos);
    c.field("TitleMenuPos", &MenuHandler::TitleMenuPos);
    c.field("PlayPrePos", &MenuHandler::PlayPrePos);
    c.field("SettingsPrePos", &MenuHandler::SettingsPrePos);
    c.field("MGamesMenuPrePos", &MenuHandler::MGamesMenuPrePos);
    c.field("LBoardMenuPrePos", &MenuHandler::LBoardMenuPrePos);
    c.field("AchMenuPrePos", &MenuHandler::AchMenuPrePos);
    c.field("TitleMenuPrePos", &MenuHandler::TitleMenuPrePos);
    c.field("HomeSet", &MenuHandler::HomeSet);
    c.field("SoundSet", &MenuHandler::SoundSet);
    c.field("MGamesSet", &MenuHandler::MGamesSet);
    c.field("LogoSet", &MenuHandler::LogoSet);
    c.field("HomeSetPos", &MenuHandler::HomeSetPos);
    c.field("SoundSetPos", &MenuHandler::SoundSetPos);
    c.field("MGamesSetPos", &MenuHandler::MGamesSetPos);
    c.field("LogoSetPos", &MenuHandler::LogoSetPos);
    c.field("HomeSetPrePos", &MenuHandler::HomeSetPrePos);
    c.field("SoundSetPrePos", &MenuHandler::SoundSetPrePos);
    c.field("MGamesSetPrePos", &MenuHandler::MGamesSetPrePos);
    c.field("LogoSetPrePos", &MenuHandler::LogoSetPrePos);
    c.field("MenuShowing", &MenuHandler::MenuShowing);
    c.field("QuitObj", &MenuHandler::QuitObj);
    c.field("MyCamera", &MenuHandler::MyCamera);
    c.field("CamPosMain", &MenuHandler::CamPosMain);
    c.field("CamPosSet", &MenuHandler::CamPosSet);
    c.field("buildTexPageWidth", &MenuHandler::buildTexPageWidth);
    c.field("buildTexPageHeight", &MenuHandler::buildTexPageHeight);
    c.method("ButtonActions", &MenuHandler::ButtonActions);
    // Invoke and CancelInvoke refer to TweenMainMenu and TweenSettings by these strings, so a
    // rename has to change both places.
    c.method("TweenMainMenu", &MenuHandler::TweenMainMenu);
    c.method("DeTweenMainMenu", &MenuHandler::DeTweenMainMenu);
    c.method("TweenSettings", &MenuHandler::TweenSettings);
    c.method("DeTweenSettings", &MenuHandler::DeTweenSettings);
}
