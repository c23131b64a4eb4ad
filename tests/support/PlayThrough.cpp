/*
 * Turns player actions into automation commands on the GameProcess it refers to, which must
 * outlive it. Game time moves only when a method steps frames, so winLevel works as a loop: read
 * the state, set the axes, step 4 frames, read again. A command refused inside ok() marks the test
 * as failed but does not stop the play.
 */
#include "support/PlayThrough.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

using nlohmann::json;

namespace test {

json PlayThrough::ok(const json& command) {
    json a = game_.send(command);
    EXPECT_TRUE(a.value("ok", false)) << command.dump() << " -> " << a.dump();
    return a;
}

std::string PlayThrough::scene() { return game_.state().value("scene", ""); }

bool PlayThrough::stepUntilScene(const std::string& name, int maxFrames) {
    const json s = game_.stepUntil([&](const json& st) { return st.value("scene", "") == name; }, maxFrames, 5);
    return s.value("scene", "") == name;
}

void PlayThrough::tap(const std::string& path) {
    ok({{"cmd", "tap"}, {"object", path}});
    game_.step(1);
}

json PlayThrough::prefs() { return game_.state()["prefs"]; }

int PlayThrough::statik(const std::string& name) {
    const json a = game_.send({{"cmd", "static"}, {"name", name}});
    // Flags come back as 1 or 0, so winLevel can read them the same way as the counters.
    return a["value"].is_boolean() ? static_cast<int>(a["value"].get<bool>()) : a.value("value", 0);
}

std::vector<PlayThrough::Seen> PlayThrough::objects(const std::string& tag) {
    std::vector<Seen> out;
    const json a = game_.send({{"cmd", "objects"}, {"tag", tag}, {"active", true}});
    for (const json& o : a.value("objects", json::array()))
        out.push_back({o["path"], o["position"][0], o["position"][2], o["euler"][1]});
    return out;
}

void PlayThrough::axes(double horizontal, double vertical) {
    ok({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", horizontal}});
    ok({{"cmd", "axis"}, {"name", "Vertical"}, {"value", vertical}});
}

bool PlayThrough::winLevel(int maxFrames) {
    const std::pair<const char*, int> kinds[] = {{"Tree", 1}, {"PoleMe", 2}, {"Enemy", 3}, {"ParkingCars", 4}};
    std::set<std::string> given_up;
    std::string chasing;
    double best = 1e9;
    // Frames since the goal last came at least 0.3 nearer than best. Slow progress adds up,
    // because best only moves on such a gain; after more than 240 frames without one the prop is
    // given up.
    int sinceBetter = 0;
    for (int frames = 0; frames < maxFrames; frames += 4) {
        if (statik("GameManager.LevelCompleted")) {
            axes(0, 0);
            return true;
        }
        const std::vector<Seen> me = objects("Player");
        if (me.empty()) return false;
        const Seen dino = me[0];
        Seen goal;
        double nearest = 1e9;
        for (const auto& [tag, n] : kinds) {
            const std::string k = std::to_string(n);
            if (statik("GameManager.target" + k + "Destroyed") >= statik("GameManager.target" + k)) continue;
            for (const Seen& s : objects(tag)) {
                const double d = std::hypot(s.x - dino.x, s.z - dino.z);
                if (d < nearest && !given_up.count(s.path + tag)) {
                    nearest = d;
                    goal = s;
                    goal.path += tag;
                }
            }
        }
        if (goal.path.empty()) return false;
        if (goal.path != chasing) {
            chasing = goal.path;
            best = nearest;
            sinceBetter = 0;
        } else if (nearest < best - 0.3) {
            best = nearest;
            sinceBetter = 0;
        } else if ((sinceBetter += 4) > 240) {
            // Blocked (a wall, a house): back off and try another prop.
            given_up.insert(chasing);
            axes(0, -1);
            game_.step(40);
            continue;
        }
        // The arguments are x then z, so 0 degrees faces +z and 90 faces +x, on the same scale as
        // yaw.
        const double want = std::atan2(goal.x - dino.x, goal.z - dino.z) * 180 / M_PI;
        // Wraps the turn into -180 to 180, so the short way round is taken: want -170 and yaw 170
        // give 200 - 180 = 20, not -340.
        double diff = std::fmod(want - dino.yaw + 540.0, 360.0) - 180.0;
        // Within 4 degrees it stops steering, which avoids swinging from side to side; from 40
        // degrees on it turns without running.
        axes(diff > 4 ? 1 : diff < -4 ? -1 : 0, std::abs(diff) < 40 ? 1 : 0);
        game_.step(4);
    }
    axes(0, 0);
    return false;
}

}  // namespace test
