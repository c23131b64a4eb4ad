/*
 * Keeps three maps in memory and turns them into one JSON file and back. load() replaces the maps
 * with what the file holds, save() writes them out whole, and the methods that report or commit
 * change memory only. A change that was not saved is lost at the next load(), so the order for a
 * lasting change is load, change, save.
 */
#include "platform/playgames/PlayGamesCloud.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace platform::playgames {

namespace {

using Json = nlohmann::json;

void keepAside(const std::string& path, const std::string& why) {
    const auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    const std::string aside = path + ".unreadable-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    eng::Log::warning("playgames: cloud file " + path + " " + why + "; kept aside as " + aside +
                      " and the service starts empty");
}

}  // namespace

void PlayGamesCloud::load() {
    // Clearing comes first so that every early return below leaves an empty service rather than
    // the contents of an earlier load.
    scores_.clear();
    achievements_.clear();
    saved_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return keepAside(path_, "cannot be read");
    Json j = Json::parse(text.str(), nullptr, false);
    // Text that does not parse gives a discarded value instead of an exception, and this test
    // rejects it along with arrays and plain numbers.
    if (!j.is_object()) return keepAside(path_, "is not a JSON object");
    bool damaged = false;
    // An absent section is normal and gives null in silence; one of another type, such as
    // "leaderboards": [], also gives null but marks the file as damaged.
    auto section = [&](const char* name) -> const Json* {
        auto it = j.find(name);
        if (it == j.end()) return nullptr;
        if (!it->is_object()) {
            damaged = true;
            return nullptr;
        }
        return &*it;
    };
    if (const Json* s = section("leaderboards"))
        for (const auto& [id, v] : s->items()) {
            if (v.is_number_integer())
                scores_[id] = v.get<int64_t>();
            else
                damaged = true;
        }
    if (const Json* s = section("achievements"))
        for (const auto& [id, v] : s->items()) {
            if (v.is_number())
                achievements_[id] = v.get<double>();
            else
                damaged = true;
        }
    if (const Json* s = section("savedGames"))
        for (const auto& [name, v] : s->items()) {
            if (v.is_object() && v.value("data", Json()).is_string()) {
                // A missing or non-integer time does not cost the player the saved game: the data
                // is kept with 0 as its time.
                const Json modified = v.value("modifiedMs", Json(0));
                saved_[name] = {v["data"].get<std::string>(),
                                modified.is_number_integer() ? modified.get<int64_t>() : 0};
            } else {
                damaged = true;
            }
        }
    if (damaged)
        eng::Log::warning("playgames: cloud file " + path_ + " holds entries of another shape; they are dropped");
}

bool PlayGamesCloud::save() const {
    Json j{{"leaderboards", Json::object()}, {"achievements", Json::object()}, {"savedGames", Json::object()}};
    for (const auto& [id, s] : scores_) j["leaderboards"][id] = s;
    for (const auto& [id, p] : achievements_) j["achievements"][id] = p;
    for (const auto& [name, g] : saved_) j["savedGames"][name] = {{"data", g.data}, {"modifiedMs", g.modifiedMs}};
    std::string error;
    if (!eng::AtomicFile::write(path_, j.dump(2) + "\n", error)) {
        eng::Log::warning("playgames: cloud file " + path_ + " could not be written (" + error +
                          "); the old one is kept");
        return false;
    }
    return true;
}

void PlayGamesCloud::reportScore(const std::string& leaderboard, int64_t score) {
    auto it = scores_.find(leaderboard);
    // The first score is stored whatever its value, even a negative one; after 1200, a report of
    // 900 changes nothing.
    if (it == scores_.end() || score > it->second) scores_[leaderboard] = score;
}

void PlayGamesCloud::reportProgress(const std::string& achievement, double percent) {
    // The test is a negated comparison because NaN fails every ordering test; "percent < 0" would
    // let it through.
    if (!(percent >= 0)) return;  // NaN and negative progress are ignored, as the service does
    double& p = achievements_[achievement];
    // A new achievement starts at 0. After 40, a report of 25 leaves 40, and 130 is stored as 100.
    p = std::min(100.0, std::max(p, percent));
}

void PlayGamesCloud::increment(const std::string& achievement, int steps) {
    if (steps <= 0) return;
    double& p = achievements_[achievement];
    // Each step adds one percentage point: 98 plus 5 gives 103, stored as 100.
    p = std::min(100.0, p + steps);
}

void PlayGamesCloud::commit(const std::string& name, const std::string& data, int64_t nowMs) {
    saved_[name] = {data, nowMs};
}

}  // namespace platform::playgames
