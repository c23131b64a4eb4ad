// The Play Games service's side of the stand-in: what the service holds for this player
// (best score per leaderboard, achievement progress, saved games by name), kept in a file in
// the data folder so that a restored device can be tried by deleting the local data file and
// keeping this one. A file that cannot be read is kept aside and the service starts empty.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace platform::playgames {

struct SavedGame {
    std::string data;        // the stored bytes (this game keeps ASCII text)
    int64_t modifiedMs = 0;  // wall clock of the last commit
};

class PlayGamesCloud {
public:
    explicit PlayGamesCloud(std::string path) : path_(std::move(path)) {}

    // Reads the file again (another run may have written it).
    void load();
    // False (and logged) when the file could not be written; the old file stays as it was.
    bool save() const;

    // The service keeps the best score a leaderboard was sent.
    void reportScore(const std::string& leaderboard, int64_t score);
    // Progress only rises; 100 or more unlocks.
    void reportProgress(const std::string& achievement, double percent);
    void increment(const std::string& achievement, int steps);

    const std::map<std::string, int64_t>& scores() const { return scores_; }
    const std::map<std::string, double>& achievements() const { return achievements_; }
    const std::map<std::string, SavedGame>& savedGames() const { return saved_; }
    void commit(const std::string& name, const std::string& data, int64_t nowMs);

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::map<std::string, int64_t> scores_;
    std::map<std::string, double> achievements_;
    std::map<std::string, SavedGame> saved_;
};

}  // namespace platform::playgames
