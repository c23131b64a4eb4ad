/*
 * Signs the player in to Play Games and, for a cloud sign-in, settles which copy of the data
 * record the game starts from before the game scene is opened. SignIn stores the purpose in
 * signInType, and onAuthenticated reads it back to choose the next step. The cloud path then runs
 * through callbacks: OpenSavedGames, onSavedGameOpened, onSavedGameRead. Its failures after
 * sign-in go to continueWithLocalData, so the scene is still requested. Scores and achievement
 * reports are separate, and are dropped without a client or a connection.
 */
#include "framework/services/GooglePlayGamesHandler.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/MenuAdHandler_Nimbrel.h"
#include "framework/core/PluginManager.h"
#include "framework/services/GPGSIds.h"

using eng::Log;
using namespace platform::playgames;

namespace {

std::string ascii(const std::vector<uint8_t>& bytes) {
    std::string s;
    s.reserve(bytes.size());
    for (uint8_t b : bytes) s.push_back(b < 0x80 ? static_cast<char>(b) : '?');
    return s;
}

// The cloud copy counts only when it holds a local data record: a JSON object whose members
// of the record have the record's types.
bool isRecord(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the next test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    bool any = false;
    for (const char* key : {"isPromoCodeApplied", "isRated"}) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        if (!it->is_boolean()) return false;
        // At least one known member must be present: {"isRated":true} passes, {"isRated":1} fails
        // on its type, and {} fails because nothing was found.
        any = true;
    }
    return any;
}

}  // namespace

bool GooglePlayGamesHandler::online() {
    return PluginManager::Instance && PluginManager::Instance->isInternetAvailable;
}

void GooglePlayGamesHandler::Initialize(SignInType type) { SignIn(type); }

void GooglePlayGamesHandler::SignIn(SignInType type) {
    if (!online()) {
        // A sign-in of type NONE fails silently when offline, so GoogleSignInOnStart shows no
        // toast; the other types tell the player why nothing happened.
        if (type != SignInType::NONE && PluginManager::Instance)
            PluginManager::Instance->ShowToast("Internet Not Available");
        return;
    }
    // Set before Authenticate because onAuthenticated takes its next step from this member, not
    // from the callback's arguments.
    signInType = type;
    PlayGamesPlatform::InitializeInstance(PlayGamesClientConfiguration{});
    PlayGamesPlatform::DebugLogEnabled(true);
    PlayGamesPlatform* client = PlayGamesPlatform::Activate();
    if (!client) return;
    // The answer can arrive after this object is gone, so the callback holds a Ref and does
    // nothing when get() returns null.
    eng::Ref<GooglePlayGamesHandler> self(this);
    client->Authenticate([self](bool success, std::string message) {
        if (GooglePlayGamesHandler* h = self.get()) h->onAuthenticated(success, message);
    });
}

void GooglePlayGamesHandler::onAuthenticated(bool success, const std::string& message) {
    // The state and PluginManager are updated for success and failure alike; only the follow-up
    // steps need a successful sign-in.
    isSignIn = success;
    if (PluginManager::Instance) PluginManager::Instance->OnSignIn(success);
    Log::info("Authentication::::" + std::string(success ? "True" : "False") + " " + message);
    if (!success) return;
    PlayGamesPlatform* client = PlayGamesPlatform::Instance;
    if (!client) return;
    switch (signInType) {
        case SignInType::LEADERBOARD:
            client->ShowLeaderboardUI();
            break;
        case SignInType::ACHEIVMENTS:
            client->ShowAchievementsUI();
            break;
        case SignInType::CLOUD_DATA:
            OpenSavedGames(SavedGameName);
            Log::info("Login Success");
            break;
        case SignInType::NONE:
            break;
    }
}

void GooglePlayGamesHandler::Logout() {
    if (PlayGamesPlatform* client = PlayGamesPlatform::Instance) client->SignOut();
    // Cleared even when there is no client, so GoogleSignIn's toggle will try to sign in next
    // time.
    isSignIn = false;
    if (PluginManager::Instance) PluginManager::Instance->OnSignOut(false);
}

void GooglePlayGamesHandler::ReportScore(const std::string& leaderboardID, int64_t score) {
    // An offline report is dropped, not queued for later; the achievement reports below follow the
    // same rule.
    if (!online()) return;
    if (PlayGamesPlatform* client = PlayGamesPlatform::Instance) client->ReportScore(score, leaderboardID, {});
}

void GooglePlayGamesHandler::ReportProgress(const std::string& achievmentID, double progress) {
    if (!online()) return;
    if (PlayGamesPlatform* client = PlayGamesPlatform::Instance) client->ReportProgress(achievmentID, progress, {});
}

void GooglePlayGamesHandler::IncrementAchievement(const std::string& achievmentID, int32_t steps) {
    if (!online()) return;
    if (PlayGamesPlatform* client = PlayGamesPlatform::Instance) client->IncrementAchievement(achievmentID, steps, {});
}

// ---------------------------------------------------------------- cloud data

void GooglePlayGamesHandler::OpenSavedGames(const std::string& filename) {
    PlayGamesPlatform* client = PlayGamesPlatform::Instance;
    // Without a client there is no cloud copy to wait for, so the game goes on with local data
    // instead of stopping here.
    if (!client) return continueWithLocalData();
    eng::Ref<GooglePlayGamesHandler> self(this);
    client->OpenWithAutomaticConflictResolution(filename, DataSource::ReadCacheOrNetwork,
                                                ConflictResolutionStrategy::UseMostRecentlySaved,
                                                [self](SavedGameRequestStatus status, SavedGameMetadata game) {
                                                    if (GooglePlayGamesHandler* h = self.get())
                                                        h->onSavedGameOpened(status, game);
                                                });
}

void GooglePlayGamesHandler::onSavedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game) {
    if (status != SavedGameRequestStatus::Success) return continueWithLocalData();
    // The metadata and the client are kept together because writeCloud commits to this same saved
    // game later, from the read callback.
    game_ = game;
    savedGameClient_ = PlayGamesPlatform::Instance;
    if (!savedGameClient_) return continueWithLocalData();
    eng::Ref<GooglePlayGamesHandler> self(this);
    savedGameClient_->ReadBinaryData(game, [self](SavedGameRequestStatus s, std::vector<uint8_t> bytes) {
        if (GooglePlayGamesHandler* h = self.get()) h->onSavedGameRead(s, bytes);
    });
}

void GooglePlayGamesHandler::onSavedGameRead(SavedGameRequestStatus status, const std::vector<uint8_t>& bytes) {
    if (status != SavedGameRequestStatus::Success) return continueWithLocalData();
    GameDataHandler* data = GameDataHandler::Instance;
    if (!data) {
        Log::error("GooglePlayGamesHandler: no GameDataHandler; the cloud copy is not used");
        // With nowhere to put a record, the start still completes and the scene is opened, so the
        // player is not held up.
        isInitialized = true;
        return openGameScene();
    }
    const std::string& path = GameConstants_Nimbrel::LocalGameDataPath();
    std::string cloud = ascii(bytes);
    // A rejected copy is emptied, which sends it down the same branches as a missing one: local
    // data or a new record then overwrites it. An empty copy is not reported, since a new saved
    // game has no content.
    if (!cloud.empty() && !isRecord(cloud)) {
        Log::warning("GooglePlayGamesHandler: the cloud copy is not a data record; it is replaced");
        cloud.clear();
    }
    const std::string local = data->getLocalGameData(path);

    // Four cases follow from which copies exist. In each one GameData is set and stored locally,
    // and the cloud is written except when it was the source. A record that cannot be parsed falls
    // back to a default GameData.
    if (cloud.empty() && local.empty()) {
        data->InitGameData();
        data->SetLocalData(path, *data->GameData);
        writeCloud(data->GameData->ToJson());
        Log::info("Local Data::::New Data");
        Log::info("Cloud Data::::New Data");
    } else if (cloud.empty()) {
        data->GameData = ::GameData::FromJson(local).value_or(::GameData{});
        data->SetLocalData(path, *data->GameData);
        writeCloud(data->GameData->ToJson());
        Log::info("Local Data::::" + local);
    } else if (local.empty()) {
        // Only the cloud has a record, as on a new device, so it is taken over locally and needs
        // no write back.
        data->GameData = ::GameData::FromJson(cloud).value_or(::GameData{});
        data->SetLocalData(path, *data->GameData);
        Log::info("Cloud Data::::" + cloud);
    } else {
        // When both copies exist the local one wins without any merging, and the cloud is
        // overwritten with it.
        data->GameData = ::GameData::FromJson(local).value_or(::GameData{});
        data->SetLocalData(path, *data->GameData);
        writeCloud(data->GameData->ToJson());
        Log::info("Local Data::::" + local);
        Log::info("Cloud Data::::" + cloud);
    }
    isInitialized = true;
    openGameScene();
}

void GooglePlayGamesHandler::writeCloud(const std::string& json) {
    // The stored metadata came from savedGameClient_, so nothing is committed when that client was
    // never set or is no longer the platform's current instance.
    if (!savedGameClient_ || PlayGamesPlatform::Instance != savedGameClient_) return;
    savedGameClient_->CommitUpdate(game_, SavedGameMetadataUpdate{}, std::vector<uint8_t>(json.begin(), json.end()),
                                   {});
}

// The shared fallback when there is no client, or when opening or reading the saved game fails. It
// marks the handler initialised and opens the scene just as a successful read does.
void GooglePlayGamesHandler::continueWithLocalData() {
    if (GameDataHandler* data = GameDataHandler::Instance) data->NoInternetLoadGameData();
    isInitialized = true;
    openGameScene();
}

void GooglePlayGamesHandler::openGameScene() {
    // When MenuAdHandler_Nimbrel exists it takes over loading the scene; otherwise NextScene is
    // requested directly, and an empty name requests nothing.
    if (MenuAdHandler_Nimbrel* menuAd = MenuAdHandler_Nimbrel::Instance) return menuAd->LoadGameScene();
    if (PluginManager::Instance && !PluginManager::Instance->NextScene.empty())
        eng::World::current().requestLoad(PluginManager::Instance->NextScene);
}

// ---------------------------------------------------------------- PluginManager's operations

void GooglePlayGamesHandler::ShowLeaderboard() { SignIn(SignInType::LEADERBOARD); }
void GooglePlayGamesHandler::ShowAcheivments() { SignIn(SignInType::ACHEIVMENTS); }
// Progress is a percentage, so 100.0 reports the achievement as complete.
void GooglePlayGamesHandler::UnlockAchievment(const std::string& id) { ReportProgress(id, 100.0); }

void GooglePlayGamesHandler::PushScoreToLeaderboard(MessageArg arg) {
    const nlohmann::json& a = arg.value;
    std::string id = GPGSIds::leaderboard_highscore;
    // A plain message such as 1500 is itself the score. For an object the score member replaces
    // it, and a missing one becomes null, which the whole-number test below refuses. An id that is
    // not a string leaves the default board in place.
    nlohmann::json score = a;
    if (a.is_object()) {
        if (a.contains("id") && a["id"].is_string()) id = a["id"].get<std::string>();
        score = a.value("score", nlohmann::json());
    }
    // This must come before the signed read: is_number_integer is also true for unsigned values,
    // and 9223372036854775808, one above the int64_t maximum, would turn negative in get<int64_t>.
    if (score.is_number_unsigned() &&
        score.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        Log::warning("PushScoreToLeaderboard: score " + score.dump() + " is beyond a 64-bit score; not posted");
        return;
    }
    // Fractions, strings and null stop here. Even 12.0 is refused, because the JSON library stores
    // it as a floating-point number.
    if (!score.is_number_integer()) {
        Log::warning("PushScoreToLeaderboard: no whole-number score in " + a.dump());
        return;
    }
    ReportScore(id, score.get<int64_t>());
}

// Works as a toggle on isSignIn, which onAuthenticated and Logout keep up to date.
void GooglePlayGamesHandler::GoogleSignIn() {
    if (isSignIn)
        Logout();
    else
        SignIn(SignInType::NONE);
}

void GooglePlayGamesHandler::GoogleSignInOnStart() { SignIn(SignInType::NONE); }

// ReportScore, ReportProgress and IncrementAchievement are not registered here; registered callers
// reach the first two through PushScoreToLeaderboard and UnlockAchievment.
void GooglePlayGamesHandler::Reflect(eng::ClassBuilder<GooglePlayGamesHandler>& c) {
    c.field("signInType", &GooglePlayGamesHandler::signInType);
    c.field("isSignIn", &GooglePlayGamesHandler::isSignIn);
    c.field("isInitialized", &GooglePlayGamesHandler::isInitialized);
    c.method("Initialize", &GooglePlayGamesHandler::Initialize);
    c.method("SignIn", &GooglePlayGamesHandler::SignIn);
    c.method("Logout", &GooglePlayGamesHandler::Logout);
    c.method("OpenSavedGames", &GooglePlayGamesHandler::OpenSavedGames);
    c.method("ShowLeaderboard", &GooglePlayGamesHandler::ShowLeaderboard);
    c.method("ShowAcheivments", &GooglePlayGamesHandler::ShowAcheivments);
    c.method("UnlockAchievment", &GooglePlayGamesHandler::UnlockAchievment);
    c.method("PushScoreToLeaderboard", &GooglePlayGamesHandler::PushScoreToLeaderboard);
    c.method("GoogleSignIn", &GooglePlayGamesHandler::GoogleSignIn);
    c.method("GoogleSignInOnStart", &GooglePlayGamesHandler::GoogleSignInOnStart);
}
