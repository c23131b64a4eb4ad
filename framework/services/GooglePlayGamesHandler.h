// The framework's way into the Play Games service: sign-in, the leaderboard and achievement
// screens, score and achievement reports, and a cloud copy of the local data record in the
// saved game "GameName". It sits on the "PluginManager" object and registers the game-facing
// operations under PluginManager's names (ShowLeaderboard, ShowAcheivments,
// PushScoreToLeaderboard, UnlockAchievment, GoogleSignIn, GoogleSignInOnStart), so a message
// to "PluginManager" reaches it directly.
#pragma once
#include <cstdint>
#include <string>

#include "framework/core/MessageArg.h"

#include "engine/core/Singleton.h"
#include "platform/playgames/PlayGamesPlatform.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class GooglePlayGamesHandler : public eng::Singleton<GooglePlayGamesHandler> {
public:
    enum class SignInType : int32_t { LEADERBOARD = 0, ACHEIVMENTS = 1, CLOUD_DATA = 2, NONE = 3 };
    static inline const std::string SavedGameName = "GameName";

    SignInType signInType = SignInType::NONE;
    bool isSignIn = false;
    bool isInitialized = false;

    void Initialize(SignInType type);
    void SignIn(SignInType type);
    void Logout();
    void ReportScore(const std::string& leaderboardID, int64_t score);
    void ReportProgress(const std::string& achievmentID, double progress);
    void IncrementAchievement(const std::string& achievmentID, int32_t steps);
    void OpenSavedGames(const std::string& filename);

    // --- PluginManager's operations, reached by message or by its forwarding
    void ShowLeaderboard();
    void ShowAcheivments();
    void UnlockAchievment(const std::string& id);
    // A number posts to leaderboard_highscore; {"id": ..., "score": ...} names the board.
    void PushScoreToLeaderboard(MessageArg arg);
    void GoogleSignIn();
    void GoogleSignInOnStart();

    static void Reflect(eng::ClassBuilder<GooglePlayGamesHandler>& c);

private:
    static bool online();
    void onAuthenticated(bool success, const std::string& message);
    void onSavedGameOpened(platform::playgames::SavedGameRequestStatus status,
                           const platform::playgames::SavedGameMetadata& game);
    void onSavedGameRead(platform::playgames::SavedGameRequestStatus status, const std::vector<uint8_t>& bytes);
    void writeCloud(const std::string& json);
    void continueWithLocalData();
    void openGameScene();

    platform::playgames::SavedGameMetadata game_;
    platform::playgames::PlayGamesPlatform* savedGameClient_ = nullptr;
};
