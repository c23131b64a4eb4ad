// Play Games through the framework against the service's stand-in: sign-in and sign-out with
// the game's hook, the screens, offline rules, score reports at the edges of their range, and
// the cloud copy of the local data record with its four cases and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "../FrameworkFixture.h"
#include "engine/app/Application.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/PluginManager.h"
#include "framework/services/GPGSIds.h"
#include "framework/services/GooglePlayGamesHandler.h"
#include "platform/playgames/PlayGamesPlatform.h"

namespace {

using platform::playgames::PlayGamesPlatform;
using SignInType = GooglePlayGamesHandler::SignInType;
namespace fs = std::filesystem;

// The handler sits on the framework's "PluginManager" object and receives its operations there as
// messages, while the service has an object of its own. Results are read from the log, from the
// client's fields and from the JSON file in which the service keeps its state.
class PlayGamesTest : public fwtest::FrameworkFixture {
protected:
    // Starts the framework online (or offline), then adds the handler and the service's stand-in.
    void start(bool online = true, const std::string& authentication = "success") {
        serveOnline("{}", "{}");
        // Offline is produced by pointing the connection probe at a local port that refuses
        // connections. The setting has to be in place before startInit, since start-up decides
        // from the probe whether there is a connection.
        if (!online)
            set("PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:" + std::to_string(fwtest::refusedPort()) +
                "/\"");
        startInit();
        ASSERT_TRUE(runStartup());
        handler = PluginManager::Instance->gameObject()->AddComponent<GooglePlayGamesHandler>();
        eng::GameObject* service = world().createObject("PlayGames");
        client = service->AddComponent<PlayGamesPlatform>();
        client->authentication = authentication;
        // With a latency above zero the service answers in a later frame and not inside the call,
        // so a test must run answer() before it checks a result.
        client->latency = 0.1f;
        settleFrame();
    }
    // Frames until the service's answers are in.
    void answer() {
        // Twenty frames of 0.05 s make one second, ten times the latency of 0.1 s. That leaves
        // room for steps that wait for one another, such as signing in, opening, reading and
        // writing the saved game.
        for (int i = 0; i < 20; ++i) settleFrame(0.05f);
    }
    // The service's file, as a test writes or reads it.
    std::string cloudPath() const { return eng::Application::persistentDataPath() + "/playgames_cloud.json"; }
    // Parsing runs with exceptions turned off. A missing or broken file gives a discarded value,
    // for which is_object() is false, and the test can go on.
    nlohmann::json cloud() const {
        std::ifstream in(cloudPath());
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the service reads it. Earlier content is replaced, and the string's own length
    // decides how much is written, zero bytes included.
    void writeCloud(const std::string& text) { std::ofstream(cloudPath()) << text; }
    // The record goes in as a string under "data", not as a nested object, so dump() escapes its
    // quotes. A record that is itself damaged can therefore sit inside a well-formed file.
    void writeCloudCopy(const std::string& record) {
        writeCloud(nlohmann::json{{"savedGames", {{"GameName", {{"data", record}, {"modifiedMs", 1}}}}}}.dump());
    }
    // Each level is checked before it is entered, because operator[] on a const JSON object must
    // not be given a key that is absent. An empty result stands for no copy.
    std::string cloudCopy() const {
        const nlohmann::json j = cloud();
        if (!j.is_object() || !j.contains("savedGames") || !j["savedGames"].contains("GameName")) return "";
        return j["savedGames"]["GameName"].value("data", "");
    }
    void message(const std::string& method, const nlohmann::json& arg = nullptr) {
        world().findPath("PluginManager")->SendMessage(method, arg);
    }
    // Counts over the whole log of the test, so an expected 1 also means that the hook was not
    // told twice.
    int hookLines(bool value) const {
        return countLogged(std::string("BridgeManager: OnSignInEvent ") + (value ? "true" : "false"));
    }

    GooglePlayGamesHandler* handler = nullptr;
    PlayGamesPlatform* client = nullptr;
};

TEST_F(PlayGamesTest, GoogleSignInTogglesAndTheHookSeesTrueThenFalse) {
    start();
    message("GoogleSignIn");
    answer();
    EXPECT_TRUE(handler->isSignIn);
    EXPECT_TRUE(client->IsAuthenticated());
    EXPECT_EQ(hookLines(true), 1);
    EXPECT_TRUE(logged("Authentication::::True"));

    // The same message signs out this time, because the handler is signed in from the first one.
    message("GoogleSignIn");
    answer();
    EXPECT_FALSE(handler->isSignIn);
    EXPECT_FALSE(client->IsAuthenticated());
    EXPECT_EQ(hookLines(false), 1);
    EXPECT_TRUE(logged("playgames: sign out"));
    const auto lines = log();
    // Finds the first line that contains the text. The positions are iterators into one copy of
    // the log, which is what makes the order comparison below valid; a text that is not found
    // gives the end.
    const auto at = [&](const std::string& s) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(s) != std::string::npos; });
    };
    EXPECT_LT(at("OnSignInEvent true"), at("OnSignInEvent false"));
}

struct SignInCase {
    const char* operation;
    const char* screen;  // the screen that opens once signed in, "" for none
};
class SignInTypes : public PlayGamesTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInTypes, EachSignInGoesThroughTheClientSetUpAndActsOnItsType) {
    const SignInCase& c = GetParam();
    start();
    // Lines from before the message are left out, so index 0 below is the first thing the service
    // logs because of this operation.
    const size_t before = log().size();
    message(c.operation);
    answer();
    const auto lines = log();
    std::vector<std::string> service;
    for (size_t i = before; i < lines.size(); ++i)
        if (lines[i].rfind("playgames: ", 0) == 0) service.push_back(lines[i]);
    // Stops the test before the indexing below could run past the end. More than five lines are
    // allowed, since an operation may go on to do something once it is signed in.
    ASSERT_GE(service.size(), 5u);
    EXPECT_EQ(service[0], "playgames: initialize");
    EXPECT_EQ(service[1], "playgames: debug log on");
    EXPECT_EQ(service[2], "playgames: activate");
    EXPECT_EQ(service[3], "playgames: authenticate");
    EXPECT_EQ(service[4], "playgames: authenticated");
    EXPECT_EQ(client->shownScreen(), c.screen);
}
INSTANTIATE_TEST_SUITE_P(PlayGames, SignInTypes,
                         ::testing::Values(SignInCase{"ShowLeaderboard", "Leaderboards"},
                                           SignInCase{"ShowAcheivments", "Achievements"},
                                           SignInCase{"GoogleSignInOnStart", ""}));

TEST_F(PlayGamesTest, AFailedSignInOpensNoScreenAndTellsTheHook) {
    start(true, "failure");
    // The message is set before the sign-in is requested, and the handler's log line must carry it
    // after the word False.
    client->failureMessage = "The player cancelled";
    message("ShowLeaderboard");
    answer();
    EXPECT_FALSE(handler->isSignIn);
    EXPECT_EQ(client->shownScreen(), "");
    EXPECT_EQ(hookLines(false), 1);
    EXPECT_TRUE(logged("Authentication::::False The player cancelled"));
}

struct OfflineCase {
    const char* operation;
    bool toast;
};
class OfflineSignIn : public PlayGamesTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineSignIn, TheScreensSayNoInternetAndSilentSignInDoesNothing) {
    const OfflineCase& c = GetParam();
    start(false);
    message(c.operation);
    answer();
    const auto calls = nativeCalls();
    // The complete call is compared and counted, so a screen request must show the toast exactly
    // once and the two plain sign-in operations must not show it at all.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showMessage(Internet Not Available)"), c.toast ? 1 : 0);
    EXPECT_FALSE(logged("playgames: authenticate"));
    EXPECT_FALSE(handler->isSignIn);
}
INSTANTIATE_TEST_SUITE_P(PlayGames, OfflineSignIn,
                         ::testing::Values(OfflineCase{"ShowLeaderboard", true}, OfflineCase{"ShowAcheivments", true},
                                           OfflineCase{"GoogleSignInOnStart", false},
                                           OfflineCase{"GoogleSignIn", false}));

TEST_F(PlayGamesTest, ScoresAtTheEdgesOfTheirRangeReachTheLeaderboardAndTheBestStays) {
    start();
    message("GoogleSignInOnStart");
    answer();
    const std::string board = GPGSIds::leaderboard_highscore;
    struct Case {
        nlohmann::json arg;
        long long best;  // the board's best score afterwards
    };
    const long long max = std::numeric_limits<long long>::max();
    // All cases run against one board, so their order matters and each expected best builds on the
    // cases before it. -5 leaves 0 in place, and 900 leaves 1200. A bare number goes to the high
    // score board, while the object form names its board itself. The two refused values come after
    // the maximum, so the best stays there.
    const Case cases[] = {
        {0, 0},        {-5, 0},
        {1200, 1200},  {nlohmann::json{{"id", board}, {"score", 900}}, 1200},
        {max, max},    {nlohmann::json(18446744073709551615ull), max},  // beyond 64 bits signed: not posted
        {"1300", max},                                                  // not a number: not posted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg.dump());
        message("PushScoreToLeaderboard", c.arg);
        answer();
        EXPECT_EQ(cloud()["leaderboards"][board], c.best);
    }
    // The report reaches the service, as the log line shows, but 1500 is below the stored best and
    // the board does not change.
    PluginManager::Instance->PushScoreToLeaderboard(1500);  // through PluginManager's own operation
    answer();
    EXPECT_EQ(cloud()["leaderboards"][board], max);
    EXPECT_TRUE(logged("playgames: report score " + board + " 1500"));
}

TEST_F(PlayGamesTest, ReportsAreDroppedOffline) {
    start(false);
    message("PushScoreToLeaderboard", 500);
    message("UnlockAchievment", GPGSIds::achievement_first_rampage);
    answer();
    EXPECT_FALSE(logged("playgames: report"));
    // Not even the service's file has come into being, so neither report reached it and was stored
    // there.
    EXPECT_FALSE(fs::exists(cloudPath()));
}

TEST_F(PlayGamesTest, AchievementsRiseWithIncrementsAndUnlockAtAHundred) {
    start();
    message("GoogleSignInOnStart");
    answer();
    // One achievement is raised by 30 through the handler and the other unlocked through
    // PluginManager. Unlocking is stored as progress 100, so the two values also show that the ids
    // are kept apart.
    handler->IncrementAchievement(GPGSIds::achievement_town_wrecker, 30);
    PluginManager::Instance->UnlockAchievment(GPGSIds::achievement_first_rampage);
    answer();
    EXPECT_EQ(cloud()["achievements"][GPGSIds::achievement_first_rampage], 100.0);
    EXPECT_EQ(cloud()["achievements"][GPGSIds::achievement_town_wrecker], 30.0);
    message("ShowAcheivments");
    answer();
    EXPECT_EQ(client->shownScreen(), "Achievements");
}

// The cloud step, started as the framework starts it, with each copy present or not.
class CloudDataTest : public PlayGamesTest {
protected:
    // Runs the cloud step from a scene of its own, so the game scene's opening shows.
    void run() {
        // Initialize returns before the service has answered, so the frames of answer() carry the
        // step through to its end, the opening of the game scene.
        world().setCurrentScene("BeforeCloud", -1);
        handler->Initialize(SignInType::CLOUD_DATA);
        answer();
    }
    // Writes the same record to memory and to disk, so that the two cannot disagree when the cloud
    // step begins.
    void setLocal(bool promo, bool rated) {
        GameDataHandler::Instance->GameData = GameData{promo, rated};
        GameDataHandler::Instance->SetLocalData(GameConstants_Nimbrel::LocalGameDataPath(), GameData{promo, rated});
    }
    // Only the file goes; the record in memory is left as it is. Removing a file that does not
    // exist is not an error here.
    void removeLocal() { fs::remove(GameConstants_Nimbrel::LocalGameDataPath()); }
    std::string localOnDisk() const {
        return GameDataHandler::Instance->getLocalGameData(GameConstants_Nimbrel::LocalGameDataPath());
    }
};

// One row of the table. The record in taken must be found both in memory and on disk afterwards,
// while cloudAfter is checked against the service's file.
struct CloudCase {
    const char* name;
    std::string cloud;  // the cloud copy before, "" for none
    bool local;         // a local file before (with isPromoCodeApplied true)
    std::string taken;  // the record in force afterwards
    std::string cloudAfter;
    std::vector<std::string> logs;
};
GameData rec(bool promo, bool rated) { return GameData{promo, rated}; }
// GoogleTest finds this through the type's namespace and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const CloudCase& c, std::ostream* os) { *os << c.name; }
class CloudTable : public CloudDataTest, public ::testing::WithParamInterface<CloudCase> {};

TEST_P(CloudTable, LocalWinsWheneverItExists) {
    const CloudCase& c = GetParam();
    start();
    if (!c.cloud.empty()) writeCloudCopy(c.cloud);
    // Both branches set the local side explicitly, so a file that start-up may have left behind
    // cannot pass for a local copy in a row without one.
    if (c.local)
        setLocal(true, false);
    else
        removeLocal();
    run();
    EXPECT_TRUE(handler->isInitialized);
    // The record is dereferenced next, so a missing one has to end the test here.
    ASSERT_TRUE(GameDataHandler::Instance->GameData);
    EXPECT_EQ(GameDataHandler::Instance->GameData->ToJson(), c.taken);
    EXPECT_EQ(localOnDisk(), c.taken);
    EXPECT_EQ(cloudCopy(), c.cloudAfter);
    for (const std::string& l : c.logs) EXPECT_TRUE(logged(l)) << l;
    EXPECT_EQ(scene(), "TestGame") << "the game scene opens afterwards";
}
// kLocal and kCloud differ in both flags, so a result shows which copy was taken, and a mixture of
// the two would match neither.
const std::string kLocal = rec(true, false).ToJson(), kCloud = rec(false, true).ToJson(),
                  kNew = rec(false, false).ToJson();
// With both copies present the local one is taken and also overwrites the cloud. With only a cloud
// copy, as on a restored device, that copy is written to disk. With neither, a new record goes to
// both places. The last argument turns each row's name into the test's name, so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    PlayGames, CloudTable,
    ::testing::Values(
        CloudCase{"BothEmpty", "", false, kNew, kNew, {"Local Data::::New Data", "Cloud Data::::New Data"}},
        CloudCase{"LocalOnly", "", true, kLocal, kLocal, {"Local Data::::" + kLocal}},
        CloudCase{"RestoredDeviceCloudOnlyRated", kCloud, false, kCloud, kCloud, {"Cloud Data::::" + kCloud}},
        CloudCase{
            "BothDifferent", kCloud, true, kLocal, kLocal, {"Local Data::::" + kLocal, "Cloud Data::::" + kCloud}}),
    [](const auto& info) { return std::string(info.param.name); });

class CloudFailure : public CloudDataTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CloudFailure, AFailedOpenOrReadFallsBackToTheLocalData) {
    start();
    writeCloudCopy(kCloud);
    setLocal(true, false);
    // The parameter is a char pointer; wrapping it in a string compares the text and not the
    // addresses.
    if (std::string(GetParam()) == "open")
        client->openSavedGame = "failure";
    else
        client->readSavedGame = "failure";
    run();
    EXPECT_TRUE(handler->isInitialized);
    EXPECT_EQ(GameDataHandler::Instance->GameData->ToJson(), kLocal);
    // A failed open or read says nothing about what the cloud holds, so the step must not write
    // over it. This is the difference from a copy that was read but could not be used, which is
    // replaced.
    EXPECT_EQ(cloudCopy(), kCloud) << "the cloud copy is left alone";
    EXPECT_EQ(scene(), "TestGame");
}
INSTANTIATE_TEST_SUITE_P(PlayGames, CloudFailure, ::testing::Values("open", "read"));

class DamagedCloud : public CloudDataTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DamagedCloud, IsReplacedByTheLocalData) {
    start();
    writeCloud(GetParam());
    setLocal(true, true);
    run();
    EXPECT_EQ(GameDataHandler::Instance->GameData->ToJson(), rec(true, true).ToJson());
    EXPECT_EQ(cloudCopy(), rec(true, true).ToJson());
}
// The inputs are a file cut off in the middle, a record with other fields, a flag of the wrong
// type beside a leaderboard list of the wrong shape, and raw bytes. The last one needs its length
// of 11 given, because its first byte is zero and would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    PlayGames, DamagedCloud,
    ::testing::Values(
        std::string("{\"savedGames\": {\"GameName\": "),
        std::string(R"({"savedGames": {"GameName": {"data": "{\"coins\": 12}", "modifiedMs": 5}}})"),
        std::string(R"({"savedGames": {"GameName": {"data": "{\"isRated\": \"yes\"}"}}, "leaderboards": [1]})"),
        std::string("\x00\xff\xfe garbage", 11)));

// A copy that parses but has none of the record's fields counts as no copy. As there is no local
// file either, the result is the same as with both sides empty.
TEST_F(CloudDataTest, ACloudCopyOfAnotherShapeOnADeviceWithoutDataGivesANewRecordInBoth) {
    start();
    writeCloudCopy(R"({"coins": 12})");
    removeLocal();
    run();
    EXPECT_EQ(GameDataHandler::Instance->GameData->ToJson(), kNew);
    EXPECT_EQ(cloudCopy(), kNew);
}

}  // namespace
