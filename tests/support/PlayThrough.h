// Plays the real binary as a player would, through the automation protocol: taps, scenes,
// the store, and a level won by walking the dinosaur into props of each kind still short.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace test {

class PlayThrough {
public:
    struct Seen {
        std::string path;
        double x = 0, z = 0, yaw = 0;
    };

    explicit PlayThrough(GameProcess& g) : game_(g) {}

    // Sends the command and expects it to be answered with ok.
    nlohmann::json ok(const nlohmann::json& command);
    std::string scene();
    bool stepUntilScene(const std::string& name, int maxFrames);
    void tap(const std::string& path);
    nlohmann::json prefs();
    int statik(const std::string& name);
    std::vector<Seen> objects(const std::string& tag);
    void axes(double horizontal, double vertical);
    // Walks the dinosaur into props of the level's four target kinds until every target is
    // met: always the nearest prop of a kind still short, turning towards it and then running.
    bool winLevel(int maxFrames);

private:
    GameProcess& game_;
};

}  // namespace test
