// The native bridge against the native component's stand-in: calls with their exact names and
// arguments, the callbacks and their payloads, the Back key, the exit page, sharing and the
// store addresses.
#include <gtest/gtest.h>

#include <algorithm>

#include "../FrameworkFixture.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"
#include "platform/native/NativeFunctionalities.h"

namespace {

// There is no text for Instagram here; sharing to it is expected to send the Facebook text.
const std::string kBase =
    R"({"MenuAds":[1],"Share":{"FacebookShare":"fb text","WhatsAppShare":"wa text","TwitterShare":"tw text"}})";

class NimbrelLibTest : public fwtest::FrameworkFixture {
protected:
    // Starts the game online (or offline) and runs the start-up into the game.
    void start(bool online = true) {
        // Built at run time because the address of the test server is not known before. Both
        // orientations get an address, and the landscape one is the page the start-up loads.
        const std::string common = R"({"MoreGames":"com.nimbrel.pterodash","ExitPage":{"Landscape_Link":")" +
                                   server.url("/exit.html") + R"(","Portrait_Link":")" +
                                   server.url("/exit_portrait.html") + R"("}})";
        // What the server answers and the settings have to be in place before startInit(), since
        // the start-up fetches them.
        serveOnline(common, kBase);
        server.text("/exit.html", "<title>Leaving?</title><a data-action=\"close\">Exit</a>", 200, "text/html");
        // The test server keeps running; only the connectivity probe is pointed at a port that
        // refuses connections, and that is what makes the game count as offline.
        if (!online)
            set("PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:" + std::to_string(fwtest::refusedPort()) +
                "/\"");
        startInit();
        ASSERT_TRUE(runStartup());
        bridge = NimbrelLibHandler_Nimbrel::Instance;
        native = get<platform::NativeFunctionalities>();
        ASSERT_TRUE(bridge && native);
        // The start-up makes native calls of its own. Remembering the length of the log here lets
        // newCalls() leave them out.
        callsBefore = nativeCalls().size();
    }
    // Native calls made since start() finished.
    std::vector<std::string> newCalls() const {
        auto all = nativeCalls();
        // The log must not have been shortened since callsBefore was taken, or the range would
        // start past its end.
        return std::vector<std::string>(all.begin() + static_cast<long>(callsBefore), all.end());
    }
    // Delivers a native callback by method name to the PluginManager object, the receiver
    // registered at Initilize. It skips the native side, so tests can send payloads that no button
    // would produce.
    void message(const std::string& method, const std::string& payload) {
        eng::World::current().findPath("PluginManager")->SendMessage(method, payload);
    }
    // Press and release fall in separate frames, so a second pressBack() is a fresh key press.
    void pressBack() {
        eng::Input::queueKey("Escape", true);
        settleFrame();
        eng::Input::queueKey("Escape", false);
        settleFrame();
    }
    void setMoreGames(const std::string& value) {
        // Works on a copy and swaps the pointer, so anyone still holding the old data sees no
        // change. The current CommonData is dereferenced, so it must already have been loaded.
        auto c = std::make_shared<CommonData>(*ServerDataHandler::Instance->CommonData);
        c->MoreGames = value;
        ServerDataHandler::Instance->CommonData = c;
    }
    NimbrelLibHandler_Nimbrel* bridge = nullptr;
    platform::NativeFunctionalities* native = nullptr;
    size_t callsBefore = 0;
};

TEST_F(NimbrelLibTest, StartCallsAndTheExitPageLoad) {
    start();
    // The whole log is searched, not newCalls(), because these calls were made before start() took
    // its mark.
    const auto calls = nativeCalls();
    auto has = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) != calls.end(); };
    EXPECT_TRUE(has("new com.nimbrel.nativefunctionalities.MainActivity()"));
    EXPECT_TRUE(has("Initilize(PluginManager)"));
    EXPECT_TRUE(has("createNotificationChannel(channel name, channel_description, channel_id)"));
    EXPECT_TRUE(has("getProperty(os.arch)"));
    // The page is loaded here with its address and the receiver's name. Showing it later is a
    // showWebView() without arguments.
    EXPECT_TRUE(has("showWebView(" + server.url("/exit.html") + ", PluginManager)"));
    EXPECT_EQ(native->receiver(), "PluginManager");
}

TEST_F(NimbrelLibTest, OperationsSendTheirMethodsAndArgumentsInOrder) {
    start();
    PluginManager* pm = PluginManager::Instance;
    pm->ShowToast("Hello");
    pm->ShowLoading();
    pm->DismissLoading();
    // The short form fills in the question and both button texts itself; the longer one below
    // passes its own. Both end in true, unlike the plain exit question, which ends in false.
    bridge->ShowAlertPromoCode(NativeDialogType::PROMOPAGE);
    bridge->ShowAlertPromoCode("Code?", "Go", "Back", NativeDialogType::PROMOPAGE);
    bridge->HideIcon(5, 10);
    bridge->UnHideIcon();
    bridge->SetLocalNotification(3, 86400000LL, "Come back and smash!");
    bridge->CancelNotification(3);
    EXPECT_TRUE(bridge->IsGameAlreadyInstalled("com.whatsapp") == false);
    // Comparing the whole list also fixes the order and rules out extra calls. The notification
    // passes on its number, delay and text; the title, icons, package and channel are added by the
    // bridge, with the channel_id created at start.
    EXPECT_EQ(newCalls(),
              (std::vector<std::string>{
                  "showMessage(Hello)",
                  "showLoading(Loading, Wait)",
                  "dismissLoading()",
                  "showAlertDialog(Dino Smash, Enter PromoCode, Apply, Cancel, true)",
                  "showAlertDialog(Dino Smash, Code?, Go, Back, true)",
                  "hideIcon(5, 10)",
                  "unHideIcon()",
                  "SetNotification(3, 86400000, Dino Smash, Come back and smash!, ic_onesignal_large_icon_default, "
                  "ic_stat_onesignal_default, com.nimbrel.dinosmash, channel_id)",
                  "CancelNotification(3)",
                  "isAppInstalled(com.whatsapp)",
              }));
}

TEST_F(NimbrelLibTest, ProcessorFamilyIsTheFirstThreeLettersUpperCased) {
    start();
    for (auto [arch, family] : {std::pair{"aarch64", "AAR"}, std::pair{"armv7l", "ARM"}, std::pair{"x86_64", "X86"},
                                std::pair{"i686", "I68"}}) {
        // The property is asked for again at each call, so a new value counts at once. The rule is
        // plain cutting: aarch64 gives AAR, not ARM, and i686 gives I68, not X86.
        native->osArch = arch;
        EXPECT_EQ(bridge->GetArchitecture(), std::optional<std::string>(family)) << arch;
    }
    // Two letters are too few for a family, so there is no value instead of a shorter one.
    native->osArch = "ab";
    EXPECT_FALSE(bridge->GetArchitecture());
}

TEST_F(NimbrelLibTest, DialogAnswersActByTheDialogShown) {
    struct Case {
        NativeDialogType type;
        const char* answer;
        bool quits;
        const char* url;         // store address opened, "" for none
        const char* nativeCall;  // call made in answer, "" for none
        bool rated;
        NativeDialogType typeAfter;
    };
    using T = NativeDialogType;
    // Answers are matched letter for letter: "Yes" and "YES" do nothing. Declining an update is
    // the one answer here that resets the type to NONE; accepting it keeps UPDATEPOPUP, which the
    // return from the store still needs.
    const Case cases[] = {
        {T::EXITPAGE, "yes", true, "", "", false, T::EXITPAGE},
        {T::EXITPAGE, "no", false, "", "", false, T::EXITPAGE},
        {T::EXITPAGE, "Yes", false, "", "", false, T::EXITPAGE},
        {T::PROMOPAGE, "yes", false, "", "", false, T::PROMOPAGE},
        {T::SHAREPOPUP, "yes", false, "",
         "nativeIntentShare(https://play.google.com/store/apps/details?id=com.nimbrel.dinosmash)", false,
         T::SHAREPOPUP},
        {T::SHAREPOPUP, "no", false, "", "", false, T::SHAREPOPUP},
        {T::RATEPOPUP, "yes", false, "market://details?id=com.nimbrel.dinosmash", "", true, T::RATEPOPUP},
        {T::RATEPOPUP, "no", false, "", "", false, T::RATEPOPUP},
        {T::RATEPOPUP, "YES", false, "", "", false, T::RATEPOPUP},
        {T::UPDATEPOPUP, "yes", false, "market://details?id=com.nimbrel.dinosmash", "", false, T::UPDATEPOPUP},
        {T::UPDATEPOPUP, "no", false, "", "", false, T::NONE},
        {T::UPDATEPOPUP, "Yes", false, "", "", false, T::UPDATEPOPUP},
        {T::UPDATEPOPUP, "No", false, "", "", false, T::UPDATEPOPUP},
        {T::NONE, "yes", false, "", "", false, T::NONE},
        {T::NONE, "no", false, "", "", false, T::NONE},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.answer);
        // Showing the dialog sets the type that AlertCallback goes by, replacing what the previous
        // case left.
        bridge->ShowAlertDialog("Question?", "Y", "N", c.type);
        GameDataHandler::Instance->GameData->isRated = false;
        eng::Application::clearOpenedUrls();
        eng::Application::clearQuit();
        // The mark is taken after ShowAlertDialog, so the dialog's own call is not counted as part
        // of the answer.
        callsBefore = nativeCalls().size();
        message("AlertCallback", c.answer);
        EXPECT_EQ(eng::Application::quitRequested(), c.quits);
        EXPECT_EQ(eng::Application::openedUrls(),
                  std::string(c.url).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
        EXPECT_EQ(newCalls(), std::string(c.nativeCall).empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.nativeCall});
        EXPECT_EQ(GameDataHandler::Instance->GameData->isRated, c.rated);
        EXPECT_EQ(bridge->nativeDialogType(), c.typeAfter);
    }
    eng::Application::clearQuit();
}

// The update dialog holds the game while it shows; its closing on "Update" is not the
// player's return from the store, so the start-up waits for that return.
TEST_F(NimbrelLibTest, PressingUpdateWaitsForTheReturnFromTheStore) {
    set("PluginManager:NativeFunctionalities.osArch=\"x86_64\"");
    // The x86_64 set above belongs to the X86 family, so the x86 entry is the one that applies.
    // start() is not used because the start-up stops at the dialog.
    serveOnline(R"({})", R"({"MenuAds":[1],"version":{"x86":"0.9"}})");
    startInit();
    ASSERT_TRUE(stepUntil([this] {
        auto* n = get<platform::NativeFunctionalities>();
        // The component may not exist yet in the first frames, hence the null check.
        return n && n->dialogShown();
    }));
    native = get<platform::NativeFunctionalities>();
    EXPECT_EQ(native->dialogMessage(), "Please Update The Game To Latest Version!!!");
    EXPECT_TRUE(eng::Application::isPaused());

    native->pressDialogButton(true);
    // Thirty frames give the start-up time to run on by mistake. The dialog's closing resumes the
    // game, and taking that for the return from the store would already have left Init.
    for (int i = 0; i < 30; ++i) settleFrame();
    EXPECT_EQ(eng::Application::openedUrls(), std::vector<std::string>{"market://details?id=com.nimbrel.dinosmash"});
    EXPECT_FALSE(eng::Application::isPaused());
    EXPECT_EQ(scene(), "Init") << "the start-up waits for the player to come back from the store";

    eng::Application::setPaused(true);  // off to the store, and back
    settleFrame();
    eng::Application::setPaused(false);
    EXPECT_TRUE(runStartup());
}

TEST_F(NimbrelLibTest, ReturningFromTheStoreAfterUpdateGoesOnOnce) {
    start();
    bridge->ShowAlertDialog("Please Update The Game To Latest Version!!!", "Update", "Cancel",
                            NativeDialogType::UPDATEPOPUP);
    message("AlertCallback", "yes");
    eng::Application::setPaused(true);
    // The return is recognised on resuming, so the type has to last through the pause.
    EXPECT_EQ(bridge->nativeDialogType(), NativeDialogType::UPDATEPOPUP) << "pausing alone changes nothing";
    eng::Application::setPaused(false);
    EXPECT_EQ(bridge->nativeDialogType(), NativeDialogType::NONE);
    // A second pause and resume finds the type already at NONE and leaves it there.
    eng::Application::setPaused(true);
    eng::Application::setPaused(false);
    EXPECT_EQ(bridge->nativeDialogType(), NativeDialogType::NONE);
}

TEST_F(NimbrelLibTest, SharingSendsEachTargetItsPackageAndText) {
    start();
    // The value 9 names no target and must add no call: six shares, five entries below. No frame
    // is run before the check, so late answers from the native side play no part.
    for (NativeShare t : {NativeShare::FACEBOOK, NativeShare::TWITTER, NativeShare::WHATSAPP, NativeShare::INSTAGRAM,
                          NativeShare::COMMON, static_cast<NativeShare>(9)})
        PluginManager::Instance->NativeShare(t);
    EXPECT_EQ(newCalls(), (std::vector<std::string>{
                              "nativeShare(com.facebook.katana, fb text)",
                              "nativeShare(com.twitter.android, tw text)",
                              "nativeShare(com.whatsapp, wa text)",
                              "nativeShare(com.instagram.android, fb text)",
                              "nativeIntentShare(https://play.google.com/store/apps/details?id=com.nimbrel.dinosmash)",
                          }));
}

TEST_F(NimbrelLibTest, AppsThatAreNotInstalledAnswerWithAToastByPackage) {
    start();
    native->installedApps = {"com.twitter.android"};
    // The toasts are compared as whole strings, so the two spaces in the WhatsApp text count.
    const std::pair<NativeShare, const char*> cases[] = {
        {NativeShare::FACEBOOK, "Facebook App Not Installed"},
        {NativeShare::WHATSAPP, "WhatsApp  Not Installed"},
        {NativeShare::INSTAGRAM, "Instagram App Not Installed"},
    };
    for (auto [target, toast] : cases) {
        SCOPED_TRACE(toast);
        callsBefore = nativeCalls().size();
        PluginManager::Instance->NativeShare(target);
        settleFrame();  // the native side answers in the next frame
        const auto calls = newCalls();
        // The first call is the share itself and the second the toast. The size is asserted
        // because calls[1] is read next.
        ASSERT_EQ(calls.size(), 2u) << testing::PrintToString(calls);
        EXPECT_EQ(calls[1], std::string("showMessage(") + toast + ")");
    }
    // Installed: shared, no answer. Unknown packages: no toast.
    callsBefore = nativeCalls().size();
    PluginManager::Instance->NativeShare(NativeShare::TWITTER);
    // The payload is compared as a whole, so the trailing space on the second one makes it an
    // unknown package too.
    message("OnShareAppNotFound", "com.example.other");
    message("OnShareAppNotFound", "com.whatsapp ");
    settleFrame();
    EXPECT_EQ(newCalls(), (std::vector<std::string>{"nativeShare(com.twitter.android, tw text)"}));
}

TEST_F(NimbrelLibTest, SharingOfflineOnlyTellsThePlayer) {
    start(false);
    // A share to one app and the common share both stop at the connection check: each gives a
    // toast and no share call.
    PluginManager::Instance->NativeShare(NativeShare::FACEBOOK);
    PluginManager::Instance->NativeShare(NativeShare::COMMON);
    EXPECT_EQ(newCalls(),
              (std::vector<std::string>{"showMessage(Internet Not Available)", "showMessage(Internet Not Available)"}));
}

TEST_F(NimbrelLibTest, MoreGamesOpensAPackagePageOrAPublisherSearch) {
    start();
    setMoreGames("com.nimbrel.pterodash");
    PluginManager::Instance->MoreGames();
    // A publisher name leads to a search instead of a package page. The address is recorded as it
    // was built, with the space unencoded.
    setMoreGames("Nimbrel Games");
    PluginManager::Instance->MoreGames();
    EXPECT_EQ(eng::Application::openedUrls(), (std::vector<std::string>{"market://details?id=com.nimbrel.pterodash",
                                                                        "market://search?q=pub:Nimbrel Games"}));
}

TEST_F(NimbrelLibTest, MoreGamesWithoutConfigurationDoesNothing) {
    start(false);
    // Sent by method name with an empty payload, as a callback would arrive, instead of calling
    // PluginManager directly.
    message("MoreGames", "");
    EXPECT_TRUE(eng::Application::openedUrls().empty());
}

TEST_F(NimbrelLibTest, BackTwiceOnlineShowsThenHidesTheExitPage) {
    start();
    pressBack();
    EXPECT_TRUE(bridge->isWebViewShown());
    EXPECT_TRUE(native->pageShown());
    pressBack();
    EXPECT_FALSE(bridge->isWebViewShown());
    EXPECT_FALSE(native->pageShown());
    // The page was loaded during start(), so the first press only shows it and the second hides
    // it; no address is sent again.
    EXPECT_EQ(newCalls(), (std::vector<std::string>{"showWebView()", "hideWebView()"}));
}

TEST_F(NimbrelLibTest, BackOfflineAsksWhetherToExit) {
    start(false);
    pressBack();
    EXPECT_EQ(newCalls(),
              (std::vector<std::string>{"showAlertDialog(Dino Smash, Do you want to exit?, Yes, No, false)"}));
    EXPECT_EQ(bridge->nativeDialogType(), NativeDialogType::EXITPAGE);
    EXPECT_EQ(native->dialogMessage(), "Do you want to exit?");
    native->pressDialogButton(true);
    settleFrame();
    EXPECT_TRUE(eng::Application::quitRequested());
}

TEST_F(NimbrelLibTest, BackInBaseSceneDoesNothingOnline) {
    // start() would run on into the game, so the start-up is driven by hand and stopped at
    // BaseScene. The common data is empty, so no exit page address is served either.
    serveOnline(R"({})", kBase);
    startInit();
    ASSERT_TRUE(stepUntil([this] { return scene() == "BaseScene"; }));
    callsBefore = nativeCalls().size();
    // Called directly, without the Back key. A refused call must neither reach the native side nor
    // mark the page as shown.
    NimbrelLibHandler_Nimbrel::Instance->ShowWebView();
    EXPECT_TRUE(newCalls().empty());
    EXPECT_FALSE(NimbrelLibHandler_Nimbrel::Instance->isWebViewShown());
}

TEST_F(NimbrelLibTest, ExitPageAnswers) {
    start();
    pressBack();
    callsBefore = nativeCalls().size();
    // A package name opens that game's store page, and "rateit" opens this game's own. Neither
    // hides the page: the single hideWebView() below comes from "no".
    message("WebViewCallback", "com.nimbrel.reefracer");
    message("WebViewCallback", "rateit");
    message("WebViewCallback", "no");
    EXPECT_EQ(eng::Application::openedUrls(), (std::vector<std::string>{"market://details?id=com.nimbrel.reefracer",
                                                                        "market://details?id=com.nimbrel.dinosmash"}));
    EXPECT_EQ(newCalls(), (std::vector<std::string>{"hideWebView()"}));
    EXPECT_FALSE(eng::Application::quitRequested());

    // "close" saves the local data before quitting.
    GameDataHandler::Instance->GameData->isPromoCodeApplied = true;
    pressBack();
    native->pressPageAction("close");
    settleFrame();
    EXPECT_TRUE(eng::Application::quitRequested());
    // isRated is still false: "rateit" on the exit page opens the store but does not set the flag,
    // unlike "yes" in the rating dialog.
    EXPECT_EQ(GameDataHandler::Instance->getLocalGameData(data_.path() + "/GameData.dat"),
              R"({"isPromoCodeApplied":true,"isRated":false})");
}

}  // namespace
