// The start-up of scene 0, driven frame by frame against a loopback server: the online way
// through "BaseScene", the offline way straight into the game, the internet check's time
// limit, the server time, the version check with its update dialog, the menu-ad step and the
// network initialisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../FrameworkFixture.h"
#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/net/Reachability.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/InternetHandler.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/core/TrackInstallsHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"
#include "platform/native/NativeFunctionalities.h"

namespace {

// Served as the common document wherever a test goes online. No case here depends on its content,
// so it stays fixed while baseDoc builds the other document per case.
const std::string kCommon =
    R"({"MoreGames":"com.nimbrel.pterodash","ExitPage":{"Landscape_Link":"","Portrait_Link":""}})";

// The arguments are pasted in as raw JSON text, so each has to be valid JSON already. An empty
// version leaves the member out altogether, which is a different case from an empty object or an
// empty string inside it. For example baseDoc("[0]", "", "[3,2]") starts with
// {"MenuAds":[0],"InterstitialAds":[3,2] and ends after "Promo". The delay of 30 and the code
// "SERVER" are values the online test looks for.
std::string baseDoc(const std::string& menuAds = "[1]", const std::string& version = "",
                    const std::string& interstitials = "[3,1,2]") {
    return R"({"MenuAds":)" + menuAds + R"(,"InterstitialAds":)" + interstitials +
           R"(,"AdsDelay":{"AdToAdDelay":30,"LevelCompletedDelay":1,"LevelFailedDelay":1},"Promo":{"PromoCode":"SERVER"})" +
           (version.empty() ? "" : R"(,"version":)" + version) + "}";
}

// Compared as one whole string with the recorded native calls, so title, message, both button
// texts and the last argument must all match to the letter.
const std::string kUpdateDialog =
    "showAlertDialog(Dino Smash, Please Update The Game To Latest Version!!!, Update, Cancel, false)";

class StartupTest : public fwtest::FrameworkFixture {
protected:
    // Points the internet check at a local port that refuses connections, so the check fails by an
    // error instead of using up its time limit. Call it before startInit, and after serveOnline
    // where both are used.
    void offline() {
        set("PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:" + std::to_string(fwtest::refusedPort()) +
            "/\"");
    }
    PluginManager* plugin() const { return PluginManager::Instance; }
    // Gives the position of the first log line containing the text, or -1 when there is none.
    // Later repeats of the same text are not seen, so comparing two results compares first
    // appearances.
    int logIndex(const std::string& text) const {
        const auto lines = log();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // Looks for an exact match among the recorded calls. A dialog with any other wording counts as
    // not asked.
    bool dialogAsked() const {
        const auto calls = nativeCalls();
        return std::find(calls.begin(), calls.end(), kUpdateDialog) != calls.end();
    }
};

TEST_F(StartupTest, OnlineTheStartUpGoesThroughBaseSceneIntoTheGame) {
    serveOnline(kCommon, baseDoc());
    startInit();
    ASSERT_TRUE(runStartup());
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Init", "BaseScene", "TestGame"}));
    ASSERT_TRUE(plugin());
    EXPECT_TRUE(plugin()->isInternetAvailable);
    ServerDataHandler* data = ServerDataHandler::Instance;
    ASSERT_TRUE(data && data->isInitilized);
    EXPECT_EQ(data->BaseData->Promo.PromoCode, "SERVER");
    EXPECT_EQ(data->commonSource, "server");
    EXPECT_EQ(data->baseSource, "server");
    // The ad-to-ad timer restarted from the configured delay and has grown since.
    EXPECT_GE(plugin()->lastShown, 30.0f);
    // The upper bound shows that the timer was set to 30 and not added to an older value, and that
    // less than a second was counted up to this point.
    EXPECT_LT(plugin()->lastShown, 31.0f);
    EXPECT_EQ(server.hits("/gdgbk/installcount.php"), 1);
    EXPECT_TRUE(std::filesystem::exists(data_.path() + "/GameData.dat"));
    EXPECT_EQ(eng::World::current().findPath("PluginManager"), plugin()->gameObject()) << "kept across loads";
    // Networks in their order; Facebook's service through the dispatcher, after the others.
    const int iron = logIndex("IronSourceHandler is not in this build");
    const int vungle = logIndex("VungleAdHandler_Nimbrel is not in this build");
    const int fbAds = logIndex("FacebookAdsHandler is not in this build");
    const int fb = logIndex("FacebookHandler_Nimbrel is not in this build");
    // A missing line gives -1, which would pass as "earlier" in the comparisons below. Once the
    // first index is known to be 0 or more, the strictly rising chain also proves that the other
    // three lines are present.
    EXPECT_GE(iron, 0);
    EXPECT_LT(iron, vungle);
    EXPECT_LT(vungle, fbAds);
    EXPECT_LT(fbAds, fb);
}

TEST_F(StartupTest, OfflineTheGameOpensAtOnceWithoutConfiguration) {
    serveOnline(kCommon, baseDoc());
    offline();
    startInit();
    ASSERT_TRUE(runStartup());
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Init", "TestGame"}));
    EXPECT_FALSE(plugin()->isInternetAvailable);
    EXPECT_FALSE(ServerDataHandler::Instance->isInitilized);
    EXPECT_FALSE(ServerDataHandler::Instance->BaseData);
    EXPECT_FALSE(ServerDataHandler::Instance->CommonData);
    EXPECT_TRUE(std::filesystem::exists(data_.path() + "/GameData.dat"));
    // The documents are being served, so a zero here means they were not asked for. Hit counts
    // cannot be negative, so a sum of zero means zero for each of the four paths.
    EXPECT_EQ(server.hits(commonPath) + server.hits(basePath) + server.hits(timePath) +
                  server.hits("/gdgbk/installcount.php"),
              0);
    EXPECT_FALSE(logged("IronSourceHandler"));
    // The device clock stands in for the server's.
    const auto gap = plugin()->CurrentDateTime() - ServerTime::LocalNow();
    // The margin covers the run time and the gap between the two readings, yet a date left at year
    // 1 would miss it by centuries.
    EXPECT_LT(std::chrono::abs(gap), std::chrono::minutes(5));
}

// The probe waits up to 10 s of accumulated frame time, strictly: a request that finishes
// by the check at 10.0 s counts; one still running at the first check past 10 s does not.
TEST_F(StartupTest, TheInternetCheckGivesUpOnlyPastTenSecondsOfFrameTime) {
    struct Case {
        float dt;
        int framesBeforeAnswer;  // -1: never answers
        bool connected;
        int decidedBy;  // frames after which the outcome is known
    };
    // The check in frame n sees (n - 1) * dt on the clock: with 0.25 s the 41st sees 10.0 s and
    // the 42nd sees 10.25 s. A step of 0.25 is exact in binary floating point, so the boundary is
    // hit without rounding. A step of 0.1 is not, so that row stays clear of the limit at 9.9 s.
    const Case cases[] = {
        {0.1f, 99, true, 100},   // answered after 9.9 s
        {0.25f, 40, true, 41},   // answered with exactly 10 s on the clock
        {0.25f, -1, false, 42},  // 10.25 s at the 42nd check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + ", answer after " + std::to_string(c.framesBeforeAnswer));
        // A new server for each case, because a released answer must not carry over to the next
        // one. It is declared inside the loop so that it outlives the restart at the end of the
        // pass.
        fwtest::TestServer probe;
        probe.held("/probe", "");
        set("PluginManager:InternetHandler.probeURL=\"" + probe.url("/probe") + "\"");
        startInit();
        int frame = 0;
        for (; frame < c.decidedBy; ++frame) {
            // The answer is let go before the step with this index and waited for, so the very
            // next check finds it finished. In the second case 40 steps have run, the clock stands
            // at 10.0 s and step 41 accepts it. A value of -1 never equals the frame number, so
            // that request stays open.
            if (frame == c.framesBeforeAnswer) {
                probe.release();
                waitForNetwork();
            }
            // Checked before every step, including the deciding one, so a failure that came even
            // one frame early would show. In the last case it still has to hold after 41 steps.
            EXPECT_EQ(InternetHandler::Instance->failed(), false) << "frame " << frame;
            step(1, c.dt);
        }
        EXPECT_EQ(plugin()->isInternetAvailable, c.connected);
        EXPECT_EQ(InternetHandler::Instance->failed(), !c.connected);
        if (!c.connected) {
            EXPECT_EQ(scene(), "TestGame") << "offline goes straight to the game";
            // An answer after the decision changes nothing: the check is made once per run.
            probe.release();
            // Two frames give the late answer time to be picked up, if anything were still
            // listening for it.
            settleFrame();
            settleFrame();
            EXPECT_FALSE(plugin()->isInternetAvailable);
            EXPECT_EQ(scenes(), (std::vector<std::string>{"Init", "TestGame"}));
        }
        restartGame();
    }
}

TEST_F(StartupTest, ServerTimeAndCurrentDateTime) {
    // However late within its limit the answer comes, CurrentDateTime counts from the start.
    for (int answerAfter : {0, 36}) {
        // The pass with 0 has its answer free from the first frame. The pass with 36 frees it
        // after 36 * 0.25 = 9 s. Both must end on the same date and time.
        SCOPED_TRACE(answerAfter);
        fwtest::TestServer time;
        time.held("/time.php", "01-02-2020#03:04:05\n");
        serveOnline(kCommon, baseDoc());
        set("PluginManager:PluginManager.DateTimeURL=\"" + time.url("/time.php") + "\"");
        // The time request stays open for many frames in the second pass, so the wait on the
        // network is cut to 20 ms here and put back to 5000 ms before the restart.
        netWaitMs = 20;
        startInit();
        for (int frame = 0; frame < 240; ++frame) {  // 240 frames of 0.25 s: 60 s of real time
            if (frame == answerAfter) time.release();
            settleFrame(0.25f);
        }
        // Exact comparison of floats is fine here, since 240 steps of 0.25 add up to 60 without
        // rounding.
        EXPECT_EQ(eng::Time::unscaledTime, 60.0f);
        // The text is day first, so it means 1 February, and 03:04:05 plus 60 s gives 03:05:05. If
        // counting began when the answer arrived, the second pass would fall short by the time
        // spent waiting.
        EXPECT_EQ(ServerTime::Format(plugin()->CurrentDateTime()), "2020-02-01 03:05:05");
        netWaitMs = 5000;
        restartGame();
    }
}

// Each text is delivered with status 200, so the request succeeds and only the reading of it
// fails. The result is then the zero date and not the device clock, which is kept for a request
// that fails.
TEST_F(StartupTest, ATimeTextOfTheWrongFormStoresNoTime) {
    int n = 0;
    for (const char* text :
         {"2020-02-01 03:04:05", "01-02-2020", "01-02-2020#03:04", "32-01-2020#00:00:00", "01-13-2020#00:00:00",
          "01-02-2020#24:00:00", "aa-bb-cccc#dd:ee:ff", "", "<html>time</html>", "01-02-2020#03:04:05#06"}) {
        SCOPED_TRACE(text);
        serveOnline(kCommon, baseDoc());
        const std::string path = "/time/" + std::to_string(++n);  // the server answers a path by its first route
        server.text(path, text, 200, "text/plain");
        set("PluginManager:PluginManager.DateTimeURL=\"" + server.url(path) + "\"");
        startInit();
        ASSERT_TRUE(runStartup());
        // Only the date part is compared, because the time of day keeps counting up from zero
        // while the start-up runs.
        EXPECT_EQ(ServerTime::Format(plugin()->CurrentDateTime()).substr(0, 10), "0001-01-01");
        EXPECT_TRUE(logged("Server time text is not of the form"));
        restartGame();
    }
    // A time service that fails leaves the device clock.
    serveOnline(kCommon, baseDoc());
    // The status decides here: the body is no valid time either, but with a 503 the outcome is the
    // device clock and not the zero date of the loop above.
    server.text("/time/failing", "oops", 503, "text/plain");
    set("PluginManager:PluginManager.DateTimeURL=\"" + server.url("/time/failing") + "\"");
    startInit();
    ASSERT_TRUE(runStartup());
    EXPECT_LT(std::chrono::abs(plugin()->CurrentDateTime() - ServerTime::LocalNow()), std::chrono::minutes(5));
}

TEST(ServerTimeText, ReadsDayMonthYearAndTime) {
    EXPECT_EQ(ServerTime::Format(*ServerTime::Parse("01-02-2020#03:04:05")), "2020-02-01 03:04:05");
    // Day 25 cannot be a month, so this line settles the day-month order that 01-02 alone leaves
    // open to the eye.
    EXPECT_EQ(ServerTime::Format(*ServerTime::Parse("25-12-2019#18:30:05")), "2019-12-25 18:30:05");
    // Single digits and a trailing line break are accepted, so a server that does not pad its
    // numbers or ends its text with a new line still works.
    EXPECT_EQ(ServerTime::Format(*ServerTime::Parse("1-2-2020#3:4:5\r\n")), "2020-02-01 03:04:05");
    EXPECT_EQ(ServerTime::Format(*ServerTime::Parse("29-02-2024#23:59:59")), "2024-02-29 23:59:59");
    // 2023 is not a leap year, so 29 February is refused, while the same day in 2024 is read
    // above. The day is checked against the actual month, not just against 31.
    EXPECT_FALSE(ServerTime::Parse("29-02-2023#00:00:00"));
    // A leading minus must not be taken as the sign of a day number.
    EXPECT_FALSE(ServerTime::Parse("-1-02-2020#00:00:00"));
    EXPECT_EQ(ServerTime::Format(ServerTime::Zero()), "0001-01-01 00:00:00");
}

TEST_F(StartupTest, VersionCheckByProcessorFamily) {
    struct Case {
        const char* arch;
        const char* version;  // the document's "version" member; "" = absent
        bool dialog;
    };
    // "armv7l" is checked against the "armv7" member and "x86_64" against "x86"; the other names
    // are checked against neither. The dialog appears when that member is present and its text
    // differs from "1.0". It is a comparison of text: "1.0.0" and even "" ask for an update, while
    // an absent member does not. The member of the other family is ignored, as the rows with a
    // differing value there show.
    const Case cases[] = {
        {"aarch64", R"({"armv7":"0.9","x86":"0.9"})", false},  // "AAR": no check
        {"armv7l", R"({"armv7":"1.0","x86":"0.9"})", false},
        {"armv7l", R"({"armv7":"1.0.0","x86":"1.0"})", true},
        {"armv7l", R"({"armv7":"","x86":"1.0"})", true},
        {"armv7l", R"({"x86":"0.9"})", false},
        {"armv7l", "", false},
        {"x86_64", R"({"armv7":"0.9","x86":"1.0"})", false},
        {"x86_64", R"({"armv7":"1.0","x86":"0.9"})", true},
        {"x86_64", "", false},
        {"mips", R"({"armv7":"0.9","x86":"0.9"})", false},
        {"ar", R"({"armv7":"0.9","x86":"0.9"})", false},  // too short: the family is unknown
    };
    // The rows are written for this application version. With another one the expected dialogs
    // would be wrong, so the test stops here.
    ASSERT_EQ(eng::Application::version, "1.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arch) + " " + c.version);
        serveOnline(kCommon, baseDoc("[1]", c.version));
        set(std::string("PluginManager:NativeFunctionalities.osArch=\"") + c.arch + "\"");
        startInit();
        // The limit is needed because a start-up held by the dialog would never reach the game by
        // itself. A false result is the expected outcome for those rows.
        const bool reached = runStartup(60);
        EXPECT_EQ(dialogAsked(), c.dialog);
        EXPECT_EQ(reached, !c.dialog) << "the start-up waits on the dialog";
        if (c.dialog) {
            EXPECT_EQ(NimbrelLibHandler_Nimbrel::Instance->nativeDialogType(), NativeDialogType::UPDATEPOPUP);
        }
        restartGame();
    }
}

TEST_F(StartupTest, CancelOnTheUpdateDialogGoesOnIntoTheGame) {
    // Both members differ from the application's version, so the dialog is asked for whichever of
    // the two families is set.
    serveOnline(kCommon, baseDoc("[1]", R"({"armv7":"2.0","x86":"2.0"})"));
    set("PluginManager:NativeFunctionalities.osArch=\"x86_64\"");
    startInit();
    ASSERT_FALSE(runStartup(60));
    ASSERT_TRUE(dialogAsked());
    // The recorded call only shows that the dialog was requested. The native side must also have
    // it open before a button can be pressed.
    ASSERT_TRUE(get<platform::NativeFunctionalities>()->dialogShown());
    // The player picks "Cancel": the native side answers "no" a frame later.
    get<platform::NativeFunctionalities>()->pressDialogButton(false);
    ASSERT_TRUE(runStartup(10));
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Init", "BaseScene", "TestGame"}));
    EXPECT_EQ(NimbrelLibHandler_Nimbrel::Instance->nativeDialogType(), NativeDialogType::NONE);
    EXPECT_EQ(server.hits("/gdgbk/installcount.php"), 1) << "as if the versions had matched";
}

TEST_F(StartupTest, UpdateOpensTheStoreAndComingBackGoesOnOnce) {
    serveOnline(kCommon, baseDoc("[1]", R"({"armv7":"2.0","x86":"2.0"})"));
    set("PluginManager:NativeFunctionalities.osArch=\"armv7l\"");
    startInit();
    ASSERT_FALSE(runStartup(60));
    // The answer is sent straight to the root object under the message name the callback uses,
    // without pressing a button on the native side.
    eng::World::current().findPath("PluginManager")->SendMessage("AlertCallback", "yes");
    EXPECT_EQ(eng::Application::openedUrls().back(), "market://details?id=com.nimbrel.dinosmash");
    // Unlike "no", the answer "yes" does not clear the dialog type. It stays set while the store
    // is open and is cleared once the player has come back.
    EXPECT_EQ(NimbrelLibHandler_Nimbrel::Instance->nativeDialogType(), NativeDialogType::UPDATEPOPUP);
    EXPECT_FALSE(runStartup(30)) << "the start-up waits while the player is in the store";
    // Pausing and resuming stands for leaving for the store and returning. Only after this does
    // the start-up go on.
    eng::Application::setPaused(true);
    eng::Application::setPaused(false);
    ASSERT_TRUE(runStartup(10));
    EXPECT_EQ(NimbrelLibHandler_Nimbrel::Instance->nativeDialogType(), NativeDialogType::NONE);
    // A second trip out of the game must find nothing left to continue. If the resume handling ran
    // again, the scene list would grow or the data would be logged as loaded twice.
    eng::Application::setPaused(true);
    eng::Application::setPaused(false);
    settleFrame();
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Init", "BaseScene", "TestGame"}));
    EXPECT_EQ(countLogged("Server data loaded"), 1);
}

TEST_F(StartupTest, MenuAdPreparationByTheFirstMenuAdsEntry) {
    struct Case {
        const char* menuAds;
        const char* interstitials;
        // Expected numbers of "is not in this build" lines. One such line is written per attempt
        // to use the service, so counting them counts the attempts.
        int nimbrelTries, admobTries;
    };
    // Only the first menu entry chooses the step: in "[0,2]" the 2 has no effect and AdMob is not
    // tried. A 2 among the interstitials matters when the first menu entry is 0, as in the fourth
    // row, but not when it is 1 or the list is empty, as in the first two.
    const Case cases[] = {
        {"[1]", "[2]", 0, 0},  // UNITY: BaseScene at once
        {"[]", "[2]", 0, 0},
        {"[0,2]", "[3,1]", 1, 0},  // NIMBREL: the image step (missing here), no AdMob interstitial
        {"[0]", "[3,2]", 1, 1},    // NIMBREL with AdMob among the interstitials: created at the end
        {"[2,0]", "[2]", 0, 1},    // ADMOB: the menu interstitial (missing here)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menuAds) + " " + c.interstitials);
        serveOnline(kCommon, baseDoc(c.menuAds, "", c.interstitials));
        startInit();
        ASSERT_TRUE(runStartup());
        EXPECT_EQ(scenes(), (std::vector<std::string>{"Init", "BaseScene", "TestGame"}));
        EXPECT_EQ(countLogged("NimbrelAdHandler_Nimbrel is not in this build"), c.nimbrelTries);
        EXPECT_EQ(countLogged("AdmobHandler_Nimbrel is not in this build"), c.admobTries);
        restartGame();
    }
}

TEST_F(StartupTest, ReachabilityLostBeforeTheHandOverSkipsTheNetworksButOpensBaseScene) {
    serveOnline(kCommon, baseDoc());
    startInit();
    // The check has to succeed first, since that result sends the start-up through BaseScene.
    // Taking reachability away earlier would test a different path.
    ASSERT_TRUE(stepUntil([this] { return plugin()->isInternetAvailable; }));
    eng::Reachability::set(eng::NetworkReachability::NotReachable);
    ASSERT_TRUE(runStartup());
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Init", "BaseScene", "TestGame"}));
    EXPECT_TRUE(logged("No network reachability at the hand-over"));
    EXPECT_FALSE(logged("IronSourceHandler"));
    EXPECT_EQ(server.hits("/gdgbk/installcount.php"), 0);
}

// A service of the kind the ad, pop-up and play-games parts provide.
class TestService : public eng::Component {
public:
    // Static, so the record can be read without an instance and outlives the component that wrote
    // it. For the same reason it has to be cleared before each part that compares it.
    static inline std::vector<std::string> calls;
    void RequestInterstitial() { calls.push_back("RequestInterstitial"); }
    void ShowRewardedVideoAd(int placement) { calls.push_back("ShowRewardedVideoAd " + std::to_string(placement)); }
    void PushScoreToLeaderboard(long long score) { calls.push_back("PushScoreToLeaderboard " + std::to_string(score)); }
    // Methods are made known by name here, which is how SendMessage finds them on a component.
    static void Reflect(eng::ClassBuilder<TestService>& c) {
        c.method("RequestInterstitial", &TestService::RequestInterstitial);
        c.method("ShowRewardedVideoAd", &TestService::ShowRewardedVideoAd);
        c.method("PushScoreToLeaderboard", &TestService::PushScoreToLeaderboard);
    }
};

TEST_F(StartupTest, GameCallsReachTheirServiceOnceOrOnlyLog) {
    eng::registerComponent<TestService>("TestService");
    offline();
    startInit();
    ASSERT_TRUE(runStartup());
    eng::GameObject* root = eng::World::current().findPath("PluginManager");
    TestService::calls.clear();

    // No service: the message is taken and logged, nothing else happens.
    EXPECT_EQ(root->SendMessage("RequestInterstitial"), 1);
    EXPECT_TRUE(logged("PluginManager.RequestInterstitial: no service for it in this build"));
    EXPECT_TRUE(TestService::calls.empty());

    // A service under the root object: reached through PluginManager.
    eng::GameObject* ads = eng::World::current().createObject("Ads", root);
    ads->AddComponent<TestService>();
    root->SendMessage("RequestInterstitial");
    root->SendMessage("ShowRewardedVideoAd", 2);
    root->SendMessage("PushScoreToLeaderboard", 4200);
    // A direct call with the enum value reaches the service as its number, so DoubleReward shows
    // up as 1 in the record.
    plugin()->ShowRewardedVideoAd(RewardType_Nimbrel::DoubleReward);
    EXPECT_EQ(TestService::calls, (std::vector<std::string>{"RequestInterstitial", "ShowRewardedVideoAd 2",
                                                            "PushScoreToLeaderboard 4200", "ShowRewardedVideoAd 1"}));

    // A service on the root object itself gets the message directly, and only once.
    eng::World::current().destroyImmediate(ads);
    root->AddComponent<TestService>();
    TestService::calls.clear();
    root->SendMessage("RequestInterstitial");
    plugin()->RequestInterstitial();
    // One entry comes from the message and one from the direct call. If PluginManager also
    // forwarded the message to a service that had already received it, there would be three.
    EXPECT_EQ(TestService::calls, (std::vector<std::string>{"RequestInterstitial", "RequestInterstitial"}));
}

}  // namespace
