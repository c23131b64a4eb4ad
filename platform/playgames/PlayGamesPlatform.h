// The Play Games client's stand-in, on an object of scene 0 ("PlayGames"), shaped like the
// vendor's client: a configuration, activation, authentication of the local user, the
// leaderboard and achievements screens drawn over the game, score and achievement reports,
// sign-out and saved games (open with a conflict rule, read, commit). What the service holds
// lives in a file in the data folder (PlayGamesCloud). Every request and answer is logged as
// "playgames: ...", for example "playgames: authenticate" or
// "playgames: report score CgkI_dinosmash_high 1200".
//
// Settings:
//   authentication   "success" or "failure": how the next authentications end
//   failureMessage   the message a failed authentication answers
//   latency          seconds of frame time (unscaled) before an answer arrives
//   openSavedGame    "success" or "failure" for opening a saved game
//   readSavedGame    "success" or "failure" for reading its bytes
//   screenSeconds    a screen closes itself after this long headless (in a window the player
//                    closes it)
//   cloudFile        the service's file in the data folder
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "platform/DelayedAnswers.h"
#include "platform/playgames/PlayGamesCloud.h"
#include "platform/playgames/PlayGamesScreen.h"

namespace eng {
template <class T>
class ClassBuilder;
}

namespace platform::playgames {

struct PlayGamesClientConfiguration {};  // this game sets no options

enum class SavedGameRequestStatus { Success, TimeoutError, InternalError, AuthenticationError, BadInputError };
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictResolutionStrategy { UseLongestPlaytime, UseOriginal, UseUnmerged, UseMostRecentlySaved };

struct SavedGameMetadata {
    std::string Filename;
    bool IsOpen = false;
    int64_t LastModifiedMs = 0;
};
struct SavedGameMetadataUpdate {};  // an empty change: nothing but the bytes is updated

const char* statusName(SavedGameRequestStatus s);

class PlayGamesPlatform : public eng::Singleton<PlayGamesPlatform> {
public:
    std::string authentication = "success";
    std::string failureMessage = "Sign-in failed";
    float latency = 0.5f;
    std::string openSavedGame = "success";
    std::string readSavedGame = "success";
    float screenSeconds = 2;
    std::string cloudFile = "playgames_cloud.json";

    // --- the client's static face; each is logged, and does nothing without a client object
    static void InitializeInstance(const PlayGamesClientConfiguration& config);
    static void DebugLogEnabled(bool on);
    // Makes the client the engine's social platform; null when this build has no client.
    static PlayGamesPlatform* Activate();

    void Authenticate(std::function<void(bool success, std::string message)> answer);
    bool IsAuthenticated() const { return authenticated_; }
    void SignOut();

    void ShowLeaderboardUI();
    void ShowAchievementsUI();
    // Closes the screen on show (the screen's close button, or automation `call`).
    void CloseScreen();
    std::string shownScreen() const { return screen_.shown(); }

    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> answer);
    void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> answer);
    void IncrementAchievement(const std::string& achievementId, int steps, std::function<void(bool)> answer);

    // --- saved games
    void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                             ConflictResolutionStrategy strategy,
                                             std::function<void(SavedGameRequestStatus, SavedGameMetadata)> answer);
    void ReadBinaryData(const SavedGameMetadata& game,
                        std::function<void(SavedGameRequestStatus, std::vector<uint8_t>)> answer);
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                      const std::vector<uint8_t>& data,
                      std::function<void(SavedGameRequestStatus, SavedGameMetadata)> answer);

    const PlayGamesCloud& cloud() const { return cloud_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(eng::ClassBuilder<PlayGamesPlatform>& c);

private:
    void later(std::function<void()> answer);
    void loadCloud();
    void openScreen(const std::string& title, std::vector<std::string> rows);

    PlayGamesCloud cloud_{""};
    DelayedAnswers answers_;
    float screenOpenFor_ = 0;
    bool authenticated_ = false;
    PlayGamesScreen screen_;
};

}  // namespace platform::playgames
