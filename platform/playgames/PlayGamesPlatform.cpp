/*
 * Answers sign-in, score, achievement and saved-game requests the way a remote service would,
 * using settings and a local file. Requests hand their callbacks to later(), and Update() moves
 * the waiting answers forward. Changes to the service go through loadCloud(), an edit of cloud_
 * and then save(). authenticated_ gates the reports, the screens and the opening of a saved game,
 * while reading and committing rely on the IsOpen flag that a successful open hands out. Update()
 * also times the closing of a screen in headless runs.
 */
#include "platform/playgames/PlayGamesPlatform.h"

#include <chrono>
#include <cstdio>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Translations.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

namespace platform::playgames {

namespace {

void log(const std::string& s) { eng::Log::info("playgames: " + s); }

int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// %g drops trailing zeros: 50 prints as "50" and 33.333333 as "33.3333".
std::string percent(double p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", p);
    return buf;
}

// The comparison is exact, so even "Success" with a capital counts as a failure.
SavedGameRequestStatus outcome(const std::string& setting) {
    return setting == "success" ? SavedGameRequestStatus::Success : SavedGameRequestStatus::InternalError;
}

}  // namespace

const char* statusName(SavedGameRequestStatus s) {
    switch (s) {
        case SavedGameRequestStatus::Success:
            return "Success";
        case SavedGameRequestStatus::TimeoutError:
            return "TimeoutError";
        case SavedGameRequestStatus::InternalError:
            return "InternalError";
        case SavedGameRequestStatus::AuthenticationError:
            return "AuthenticationError";
        case SavedGameRequestStatus::BadInputError:
            return "BadInputError";
    }
    // Reached only by a value outside the enum. Having no default case lets compilers that check
    // enum switches point out a status added later.
    return "?";
}

void PlayGamesPlatform::Awake() {
    Singleton::Awake();
    // A service of the whole run: it lives on scene 0 and must outlast every scene load.
    if (!gameObject()->parent()) eng::World::current().dontDestroyOnLoad(gameObject());
}

void PlayGamesPlatform::OnDestroy() {
    // Waiting answers capture this object, so they are dropped before it goes away.
    answers_.clear();
    screen_.hide();
    Singleton::OnDestroy();
}

void PlayGamesPlatform::loadCloud() {
    // A fresh object is built each time, so a changed cloudFile counts from the next load.
    // Anything cloud_ held that was not saved is lost here.
    cloud_ = PlayGamesCloud(eng::Application::persistentDataPath() + "/" + cloudFile);
    cloud_.load();
}

void PlayGamesPlatform::InitializeInstance(const PlayGamesClientConfiguration&) { log("initialize"); }

void PlayGamesPlatform::DebugLogEnabled(bool on) { log(std::string("debug log ") + (on ? "on" : "off")); }

PlayGamesPlatform* PlayGamesPlatform::Activate() {
    // Callers must test the result, since a missing client gives null and a warning rather than an
    // error.
    if (!Instance) {
        eng::Log::warning("playgames: no Play Games client in this build");
        return nullptr;
    }
    log("activate");
    return Instance;
}

// Every delayed answer goes through here, which is what lets OnDestroy() drop them all together.
void PlayGamesPlatform::later(std::function<void()> answer) { answers_.add(latency, std::move(answer)); }

void PlayGamesPlatform::Update() {
    // Unscaled time keeps answers coming while the game's own time is slowed or stopped.
    answers_.advance(eng::Time::unscaledDeltaTime);

    if (!screen_.shown().empty() && eng::Application::headless) {
        // With screenSeconds at 2 and frames of 0.5 s, the fourth frame brings the sum to 2.0 and
        // closes the screen.
        screenOpenFor_ += eng::Time::unscaledDeltaTime;
        if (screenOpenFor_ >= screenSeconds) CloseScreen();
    }
}

void PlayGamesPlatform::Authenticate(std::function<void(bool, std::string)> answer) {
    log("authenticate");
    const bool ok = authentication == "success";
    const std::string message = ok ? "Authenticated" : failureMessage;
    // The outcome and message are fixed when the request is made, but IsAuthenticated() keeps its
    // old value until the answer arrives. A failed attempt also ends an earlier sign-in.
    later([this, ok, message, answer = std::move(answer)] {
        // The state is set before the callback runs, so the callback can already report scores or
        // open a saved game.
        authenticated_ = ok;
        if (ok) loadCloud();
        log(ok ? "authenticated" : "authentication failed " + message);
        if (answer) answer(ok, message);
    });
}

void PlayGamesPlatform::SignOut() {
    log("sign out");
    authenticated_ = false;
}

void PlayGamesPlatform::openScreen(const std::string& title, std::vector<std::string> rows) {
    // Without this reset a second screen would inherit the time of the first and close too early.
    screenOpenFor_ = 0;
    screen_.show(title, rows, *this);
}

void PlayGamesPlatform::ShowLeaderboardUI() {
    log("show leaderboard");
    if (!authenticated_) return log("show leaderboard refused: not signed in");
    // Reading the file again picks up what another run wrote. The rows come out sorted by id,
    // since the scores sit in a map.
    loadCloud();
    std::vector<std::string> rows;
    for (const auto& [id, score] : cloud_.scores()) rows.push_back(id + "    " + std::to_string(score));
    openScreen(eng::Translations::text("LEADERBOARDS", "Leaderboards"), std::move(rows));
}

void PlayGamesPlatform::ShowAchievementsUI() {
    log("show achievements");
    if (!authenticated_) return log("show achievements refused: not signed in");
    loadCloud();
    std::vector<std::string> rows;
    // Progress of 100 shows as unlocked, 37.5 as "37.5 %".
    for (const auto& [id, p] : cloud_.achievements())
        rows.push_back(id + "    " + (p >= 100 ? eng::Translations::text("UNLOCKED", "unlocked") : percent(p) + " %"));
    openScreen(eng::Translations::text("ACHIEVEMENTS", "Achievements"), std::move(rows));
}

void PlayGamesPlatform::CloseScreen() {
    if (screen_.shown().empty()) return;
    // The title has to be logged before hide(), which clears it.
    log("close " + screen_.shown());
    screen_.hide();
}

void PlayGamesPlatform::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> answer) {
    log("report score " + leaderboardId + " " + std::to_string(score));
    const bool ok = authenticated_ && !leaderboardId.empty();
    if (ok) {
        // The score is stored at once and only the answer waits, so a run that ends during the
        // latency does not lose a saved score.
        loadCloud();
        cloud_.reportScore(leaderboardId, score);
        cloud_.save();
    }
    later([ok, answer = std::move(answer)] {
        log(std::string("score report ") + (ok ? "accepted" : "refused"));
        if (answer) answer(ok);
    });
}

void PlayGamesPlatform::ReportProgress(const std::string& id, double progress, std::function<void(bool)> answer) {
    log("report progress " + id + " " + percent(progress));
    const bool ok = authenticated_ && !id.empty();
    if (ok) {
        // Loading first means the new progress is compared with what the file holds now, not with
        // an older copy in memory.
        loadCloud();
        cloud_.reportProgress(id, progress);
        cloud_.save();
    }
    later([ok, answer = std::move(answer)] {
        log(std::string("progress report ") + (ok ? "accepted" : "refused"));
        if (answer) answer(ok);
    });
}

void PlayGamesPlatform::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> answer) {
    log("increment achievement " + id + " " + std::to_string(steps));
    const bool ok = authenticated_ && !id.empty();
    if (ok) {
        loadCloud();
        cloud_.increment(id, steps);
        cloud_.save();
    }
    later([ok, answer = std::move(answer)] {
        if (answer) answer(ok);
    });
}

void PlayGamesPlatform::OpenWithAutomaticConflictResolution(
    const std::string& filename, DataSource, ConflictResolutionStrategy,
    std::function<void(SavedGameRequestStatus, SavedGameMetadata)> answer) {
    log("open saved game " + filename);
    SavedGameRequestStatus status =
        authenticated_ ? outcome(openSavedGame) : SavedGameRequestStatus::AuthenticationError;
    // Tested last so that an empty name answers BadInputError even when signed out or when
    // openSavedGame is set to fail.
    if (filename.empty()) status = SavedGameRequestStatus::BadInputError;
    later([this, status, filename, answer = std::move(answer)] {
        // On failure this stays as constructed, with IsOpen false, and a later read or commit with
        // it is refused as BadInputError.
        SavedGameMetadata meta;
        if (status == SavedGameRequestStatus::Success) {
            // ReadBinaryData() does not load the file itself; it uses what cloud_ holds, which
            // this load refreshes.
            loadCloud();
            meta.Filename = filename;
            meta.IsOpen = true;
            auto it = cloud_.savedGames().find(filename);
            // A name the service does not hold still opens with Success; its LastModifiedMs stays
            // 0.
            if (it != cloud_.savedGames().end()) meta.LastModifiedMs = it->second.modifiedMs;
        }
        log("open saved game " + filename + " " + statusName(status));
        if (answer) answer(status, meta);
    });
}

void PlayGamesPlatform::ReadBinaryData(const SavedGameMetadata& game,
                                       std::function<void(SavedGameRequestStatus, std::vector<uint8_t>)> answer) {
    log("read saved game " + game.Filename);
    SavedGameRequestStatus status = game.IsOpen ? outcome(readSavedGame) : SavedGameRequestStatus::BadInputError;
    // The name is copied because the caller's metadata may be gone by the time the answer runs.
    later([this, status, name = game.Filename, answer = std::move(answer)] {
        std::vector<uint8_t> bytes;
        if (status == SavedGameRequestStatus::Success) {
            auto it = cloud_.savedGames().find(name);
            // A name with nothing stored answers Success with zero bytes, which sets a new game
            // apart from a failed read.
            if (it != cloud_.savedGames().end()) bytes.assign(it->second.data.begin(), it->second.data.end());
        }
        log("read saved game " + name + " " + statusName(status) + " " + std::to_string(bytes.size()) + " bytes");
        if (answer) answer(status, std::move(bytes));
    });
}

void PlayGamesPlatform::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate&,
                                     const std::vector<uint8_t>& data,
                                     std::function<void(SavedGameRequestStatus, SavedGameMetadata)> answer) {
    log("commit saved game " + game.Filename + " " + std::to_string(data.size()) + " bytes");
    SavedGameRequestStatus status =
        game.IsOpen ? SavedGameRequestStatus::Success : SavedGameRequestStatus::BadInputError;
    if (status == SavedGameRequestStatus::Success) {
        loadCloud();
        // The bytes end up in a JSON string, so they must be valid UTF-8, as ASCII text is.
        cloud_.commit(game.Filename, std::string(data.begin(), data.end()), wallClockMs());
        // A failed write becomes InternalError, which tells the caller that the new bytes did not
        // reach the file.
        if (!cloud_.save()) status = SavedGameRequestStatus::InternalError;
    }
    SavedGameMetadata meta = game;
    later([status, meta, answer = std::move(answer)] {
        if (answer) answer(status, meta);
    });
}

void PlayGamesPlatform::Reflect(eng::ClassBuilder<PlayGamesPlatform>& c) {
    c.field("authentication", &PlayGamesPlatform::authentication);
    c.field("failureMessage", &PlayGamesPlatform::failureMessage);
    c.field("latency", &PlayGamesPlatform::latency);
    c.field("openSavedGame", &PlayGamesPlatform::openSavedGame);
    c.field("readSavedGame", &PlayGamesPlatform::readSavedGame);
    c.field("screenSeconds", &PlayGamesPlatform::screenSeconds);
    c.field("cloudFile", &PlayGamesPlatform::cloudFile);
    // The screen's close button refers to this method by name, so the string must match the one in
    // PlayGamesScreen::show().
    c.method("CloseScreen", &PlayGamesPlatform::CloseScreen);
    // This property and the next are for reading only: their empty setters ignore whatever is
    // assigned.
    c.property<std::string>(
        "shownScreen", [](const PlayGamesPlatform& p) { return p.shownScreen(); },
        [](PlayGamesPlatform&, std::string) {});
    c.property<bool>(
        "authenticated", [](const PlayGamesPlatform& p) { return p.IsAuthenticated(); },
        [](PlayGamesPlatform&, bool) {});
}

}  // namespace platform::playgames
