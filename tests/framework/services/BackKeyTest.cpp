// The Back key on the real screens, with and without the framework, online and offline, with
// the exit page, a native dialog or an advert over the game: one press, one answer. Also the
// native component's windows taking every press while they show.
#include <gtest/gtest.h>

#include <algorithm>

#include "../FrameworkFixture.h"
#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "framework/core/PluginManager.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"
#include "frontend/MenuHandler.h"
#include "platform/ads/AdClient.h"
#include "platform/ads/AdMobClient.h"
#include "platform/ads/AdMobInterstitialAd.h"
#include "platform/ads/AdMobRewardBasedVideoAd.h"
#include "platform/native/NativeFunctionalities.h"

namespace {

using eng::World;

const std::string kExitPage =
    "<title>Leaving already?</title>"
    "<a data-action=\"close\">Exit</a><a data-action=\"no\">Stay</a>"
    "<a data-package=\"com.nimbrel.pterodash\">Play Ptero Dash</a>";

// What the screen shows that a Back press may change.
struct Seen {
    std::string scene;
    bool page = false, dialog = false, quitDialog = false, paused = false, advert = false;
    std::string panel;
};

class BackKeyFixture : public fwtest::FrameworkFixture {
protected:
    // "none": the game's scenes on their own; "online", "offline": started through the framework.
    void startGame(const std::string& framework) {
        framework_ = framework;
        if (framework == "none") return;
        set("PluginManager:PluginManager.NextScene=\"Menu\"");
        const std::string common = R"({"ExitPage":{"Landscape_Link":")" + server.url("/exit.html") + R"("}})";
        serveOnline(common, R"({"MenuAds":[1]})");
        server.text("/exit.html", kExitPage, 200, "text/html");
        if (framework == "offline")
            set("PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:" + std::to_string(fwtest::refusedPort()) +
                "/\"");
        startInit();
        ASSERT_TRUE(stepUntil([this] { return scene() == "Menu"; })) << "the start-up never opened the menu";
        native = get<platform::NativeFunctionalities>();
        bridge = NimbrelLibHandler_Nimbrel::Instance;
        ASSERT_TRUE(native && bridge);
        if (framework == "online") {
            ASSERT_TRUE(stepUntil([this] { return native->pageLoaded(); }));
        }
    }

    // "Menu", "Menu settings", "CrocSelection", "LevelSelection", "level1" (playing),
    // "level1 paused", "level1 panel" (the mission panel still up).
    void openScreen(const std::string& screen) {
        const std::string name = screen.substr(0, screen.find(' '));
        if (scene() != name) loadScene(name);
        settleFrame();
        if (name == "Menu") {
            stepSeconds(2.6f);  // the main panel is in place
            if (screen == "Menu settings") {
                tapElement("MenuScreen/Settings");
                stepSeconds(3.1f);
            }
        } else if (name == "level1" && screen != "level1 panel") {
            tapElement("MissionPanel/missionclose");
            step(30);
            if (screen == "level1 paused") tapElement("PauseScreen/PauseHUD");
        }
    }

    // "exit page", "dialog", "advert" (an interstitial, closable at once), "advert not closable"
    // (a rewarded video before its end) or "".
    void showOverlay(const std::string& overlay) {
        if (overlay.rfind("advert", 0) == 0) {
            eng::GameObject* networks = World::current().createObject("AdNetworks");
            auto* client = static_cast<platform::ads::AdMobClient*>(networks->AddComponent("AdMobClient"));
            ASSERT_TRUE(client);
            client->latency = 0;
            client->threaded = false;
            client->rewardedLength = 30;
            settleFrame();
            if (overlay == "advert") {
                interstitial_ = std::make_shared<platform::ads::AdMobInterstitialAd>("test interstitial");
                interstitial_->LoadAd({});
                ASSERT_TRUE(stepUntil([this] { return interstitial_->IsLoaded(); }, 30));
                interstitial_->Show();
            } else {
                auto video = platform::ads::AdMobRewardBasedVideoAd::Instance();
                video->LoadAd({}, "test rewarded");
                ASSERT_TRUE(stepUntil([&] { return video->IsLoaded(); }, 30));
                video->Show();
            }
            settleFrame();
            ASSERT_NE(platform::ads::AdClient::shownAd(), "");
        } else if (overlay == "exit page") {
            bridge->ShowWebView();
            ASSERT_TRUE(native->pageShown());
        } else if (overlay == "dialog") {
            bridge->ShowAlertDialog("Enjoying Dino Smash?", "Rate", "Later", NativeDialogType::RATEPOPUP);
            ASSERT_TRUE(native->dialogShown());
        }
        settleFrame();
    }

    void tapElement(const std::string& path) {
        eng::GameObject* o = World::current().findPath(path);
        ASSERT_NE(o, nullptr) << path;
        tapAt(o->GetComponent<eng::ScreenElement>()->screenRect().centre());
    }
    void tapAt(glm::vec2 p) {
        eng::Input::queuePointer(p, true);
        eng::Input::queuePointer(p, false);
        settleFrame();
        settleFrame();  // answers of the native side arrive a frame later
    }
    void pressBack() {
        eng::Input::queueKey("Escape", true);
        settleFrame();
        eng::Input::queueKey("Escape", false);
        for (int i = 0; i < 3; ++i) settleFrame();  // scene loads and native answers settle
    }

    Seen seen() const {
        Seen s;
        s.scene = scene();
        s.page = native && native->pageShown();
        s.dialog = native && native->dialogShown();
        s.advert = !platform::ads::AdClient::shownAd().empty();
        if (auto* menu = World::current().findObjectOfType<MenuHandler>()) {
            s.panel = menu->MenuShowing;
            s.quitDialog = menu->QuitObj && menu->QuitObj->transform().localScale().x > 0;
        }
        if (eng::GameObject* board = World::current().findPath("PauseScreen/PauseBoard"))
            s.paused = board->activeSelf() && eng::Time::timeScale == 0;
        return s;
    }

    // Everything that changed between two looks, in words.
    std::vector<std::string> changes(const Seen& a, const Seen& b) const {
        std::vector<std::string> out;
        if (a.scene != b.scene) out.push_back("to " + b.scene);
        if (a.page != b.page) out.push_back(b.page ? "exit page opens" : "exit page closes");
        if (a.dialog != b.dialog) out.push_back(b.dialog ? "asks " + native->dialogMessage() : "dialog closes");
        if (a.advert != b.advert) out.push_back(b.advert ? "an advert shows" : "advert closes");
        if (a.scene == b.scene && a.quitDialog != b.quitDialog)
            out.push_back(b.quitDialog ? "menu asks QUIT THE GAME?" : "menu's dialog closes");
        if (a.scene == b.scene && a.panel != b.panel) out.push_back("panel " + b.panel);
        if (a.scene == b.scene && a.paused != b.paused) out.push_back(b.paused ? "pauses" : "resumes");
        return out;
    }

    std::string framework_;
    std::shared_ptr<platform::ads::AdMobInterstitialAd> interstitial_;
    platform::NativeFunctionalities* native = nullptr;
    NimbrelLibHandler_Nimbrel* bridge = nullptr;
};

struct BackCase {
    const char* framework;  // "none", "online", "offline"
    const char* screen;
    const char* overlay;  // "", "exit page", "dialog", "advert", "advert not closable"
    std::vector<std::string> answer;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.framework << " / " << c.screen << " / " << (*c.overlay ? c.overlay : "nothing over it");
}

class BackKeyTable : public BackKeyFixture, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTable, OnePressOneAnswer) {
    const BackCase& c = GetParam();
    startGame(c.framework);
    openScreen(c.screen);
    showOverlay(c.overlay);
    const Seen before = seen();
    pressBack();
    EXPECT_EQ(changes(before, seen()), c.answer);
    EXPECT_FALSE(eng::Application::quitRequested());
}

using V = std::vector<std::string>;
const BackCase kBackCases[] = {
    // A game scene run on its own: the game's screens answer, the menu asks itself.
    {"none", "Menu", "", V{"menu asks QUIT THE GAME?"}},
    {"none", "Menu settings", "", V{"panel Main"}},
    {"none", "CrocSelection", "", V{"to Menu"}},
    {"none", "LevelSelection", "", V{"to CrocSelection"}},
    {"none", "level1", "", V{"pauses"}},
    {"none", "level1 paused", "", V{"resumes"}},
    {"none", "level1 panel", "", V{}},
    // Online: the way out at the root is the exit page, and only there.
    {"online", "Menu", "", V{"exit page opens"}},
    {"online", "Menu settings", "", V{"panel Main"}},
    {"online", "CrocSelection", "", V{"to Menu"}},
    {"online", "LevelSelection", "", V{"to CrocSelection"}},
    {"online", "level1", "", V{"pauses"}},
    {"online", "level1 paused", "", V{"resumes"}},
    {"online", "level1 panel", "", V{}},
    // Offline: the native exit question instead.
    {"offline", "Menu", "", V{"asks Do you want to exit?"}},
    {"offline", "Menu settings", "", V{"panel Main"}},
    {"offline", "CrocSelection", "", V{"to Menu"}},
    {"offline", "LevelSelection", "", V{"to CrocSelection"}},
    {"offline", "level1", "", V{"pauses"}},
    {"offline", "level1 paused", "", V{"resumes"}},
    // Something over the game closes first, and that is all the press does.
    {"online", "Menu", "exit page", V{"exit page closes"}},
    {"online", "Menu settings", "exit page", V{"exit page closes"}},
    {"online", "Menu", "dialog", V{"dialog closes"}},
    {"online", "CrocSelection", "dialog", V{"dialog closes"}},
    {"online", "LevelSelection", "dialog", V{"dialog closes"}},
    {"online", "level1", "dialog", V{"dialog closes"}},
    {"offline", "Menu", "dialog", V{"dialog closes"}},
    {"offline", "level1 paused", "dialog", V{"dialog closes"}},
    {"online", "Menu", "advert", V{"advert closes"}},
    {"online", "Menu settings", "advert", V{"advert closes"}},
    {"online", "LevelSelection", "advert", V{"advert closes"}},
    {"online", "level1", "advert", V{"advert closes"}},
    {"online", "level1 paused", "advert", V{"advert closes"}},
    // An advert that may not be closed yet keeps the press: nothing under it answers.
    {"online", "Menu", "advert not closable", V{}},
    {"online", "CrocSelection", "advert not closable", V{}},
    {"online", "level1", "advert not closable", V{}},
    {"online", "level1 paused", "advert not closable", V{}},
};

INSTANTIATE_TEST_SUITE_P(Screens, BackKeyTable, ::testing::ValuesIn(kBackCases),
                         [](const ::testing::TestParamInfo<BackCase>& info) {
                             std::string name = std::string(info.param.framework) + "_" + info.param.screen + "_" +
                                                (*info.param.overlay ? info.param.overlay : "bare");
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Pressing Back again closes what the first press opened, at the root.
TEST_F(BackKeyFixture, ASecondPressAtTheRootClosesTheWayOut) {
    for (const char* framework : {"online", "offline"}) {
        SCOPED_TRACE(framework);
        if (std::string(framework) == "offline") restartGame();
        startGame(framework);
        openScreen("Menu");
        const Seen before = seen();
        pressBack();
        pressBack();
        EXPECT_TRUE(changes(before, seen()).empty()) << testing::PrintToString(changes(before, seen()));
        EXPECT_FALSE(eng::Application::quitRequested());
    }
}

class ModalTest : public BackKeyFixture {};

// The exit page lies over the menu's buttons: a press on it reaches the page alone.
TEST_F(ModalTest, PressesOnTheExitPageNeverReachTheMenu) {
    startGame("online");
    openScreen("Menu");
    pressBack();
    ASSERT_TRUE(native->pageShown());
    eng::Application::clearOpenedUrls();

    tapElement("MenuScreen/Play");  // under the page's third button
    ASSERT_EQ(scene(), "Menu");
    EXPECT_EQ(eng::Application::openedUrls(), std::vector<std::string>{"market://details?id=com.nimbrel.pterodash"});

    tapElement("MenuScreen/Settings");  // under the page, away from its buttons
    stepSeconds(1.5f);
    EXPECT_EQ(World::current().findObjectOfType<MenuHandler>()->MenuShowing, "Main");
    EXPECT_EQ(scene(), "Menu");
    EXPECT_TRUE(native->pageShown());
}

// A dialog takes the keys as well as the presses.
TEST_F(ModalTest, ADialogTakesEveryPressAndKey) {
    startGame("offline");
    openScreen("level1");
    bridge->ShowAlertPromoCode(NativeDialogType::PROMOPAGE);
    settleFrame();
    tapElement("PauseScreen/PauseHUD");
    EXPECT_FALSE(seen().paused) << "the pause button lies under the dialog";
    EXPECT_TRUE(native->dialogShown());

    eng::Input::queueKey("Return", true);  // answers the dialog, and nothing else
    settleFrame();
    eng::Input::queueKey("Return", false);
    settleFrame();
    EXPECT_FALSE(native->dialogShown());

    tapElement("PauseScreen/PauseHUD");
    EXPECT_TRUE(seen().paused) << "with the dialog gone the button answers again";
}

// A level under a native dialog stands still, and goes on once the dialog is answered.
TEST_F(ModalTest, ALevelsClockHoldsUnderANativeDialog) {
    startGame("online");
    openScreen("level1");
    auto clock = [] { return World::current().findPath("HUD/Time_Text")->GetComponent<eng::GUIText>()->text; };
    stepSeconds(2);
    const std::string before = clock();
    bridge->ShowAlertDialog("Enjoying Dino Smash?", "Rate", "Later", NativeDialogType::RATEPOPUP);
    stepSeconds(5);
    EXPECT_EQ(clock(), before) << "the countdown stood still under the dialog";
    EXPECT_TRUE(eng::Application::isPaused());

    native->pressDialogButton(false);
    settleFrame();
    EXPECT_FALSE(eng::Application::isPaused());
    stepSeconds(2);
    EXPECT_NE(clock(), before) << "the countdown goes on";
}

}  // namespace
