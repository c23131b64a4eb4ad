/*
 * Steers the dinosaur in a closed loop over JSON commands: read the player's pose and the nearest
 * target, set the axes, run a few frames, look again. winLevel picks the first kind of target
 * still short of its goal and hands it to destroyOne, which walks until the matching counter
 * rises. Both measure their budget against frames_, which only run() advances, so frames stepped
 * in any other way would not count.
 */
#include "support/DinoDriver.h"

#include <cmath>

namespace test {

using Json = nlohmann::json;

namespace {
// Brings a heading difference into -180..180 so the turn takes the short way round: desired -170
// with yaw 170 gives -340, which becomes 20, a small positive turn.
float wrap180(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}
glm::vec3 vec(const Json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }
}  // namespace

void DinoDriver::run(int frames) {
    game_.step(frames);
    frames_ += frames;
}

void DinoDriver::axes(float horizontal, float vertical) {
    game_.send({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", horizontal}});
    game_.send({{"cmd", "axis"}, {"name", "Vertical"}, {"value", vertical}});
}

void DinoDriver::stop() { axes(0, 0); }

int DinoDriver::staticInt(const std::string& name) {
    const Json a = game_.send({{"cmd", "static"}, {"name", name}});
    // A missing or non-numeric static reads as -1. In winLevel a counter and goal that are both
    // missing compare as -1 >= -1, so that kind counts as done.
    return a.contains("value") && a["value"].is_number() ? a["value"].get<int>() : -1;
}

bool DinoDriver::staticBool(const std::string& name) {
    const Json a = game_.send({{"cmd", "static"}, {"name", name}});
    return a.contains("value") && a["value"].is_boolean() && a["value"].get<bool>();
}

DinoDriver::Pose DinoDriver::player() {
    Pose p;
    const Json a = game_.send({{"cmd", "objects"}, {"tag", "Player"}, {"active", true}});
    // With no active player the default pose goes back with `found` false; playerPosition() then
    // yields the origin.
    if (!a.contains("objects") || a["objects"].empty()) return p;
    const Json& o = a["objects"][0];
    p.position = vec(o["position"]);
    p.yaw = o["euler"][1].get<float>();
    p.found = true;
    return p;
}

glm::vec3 DinoDriver::playerPosition() { return player().position; }

bool DinoDriver::nearest(const std::vector<std::string>& tags, const glm::vec3& from, glm::vec3& at,
                         std::string& path) {
    float best = 1e9f;
    for (const std::string& tag : tags) {
        const Json a = game_.send({{"cmd", "objects"}, {"tag", tag}, {"active", true}});
        if (!a.contains("objects")) continue;
        for (const Json& o : a["objects"]) {
            const glm::vec3 p = vec(o["position"]);
            // Distance is taken on the ground plane, so a target's height does not affect which
            // one is nearest.
            const float d = glm::length(glm::vec2(p.x - from.x, p.z - from.z));
            if (d < best) {
                best = d;
                at = p;
                path = o["path"].get<std::string>();
            }
        }
    }
    // When nothing matched, `at` and `path` are left as the caller passed them.
    return best < 1e9f;
}

bool DinoDriver::closePanels() {
    for (const char* panel : {"helpclose", "missionclose"}) {
        const Json objs = game_.send({{"cmd", "objects"}, {"name", panel}});
        if (!objs.contains("objects")) continue;
        for (const Json& o : objs["objects"]) {
            game_.send({{"cmd", "tap"}, {"object", o["path"]}});
            run(2);
        }
    }
    // Success means the game clock is running, whether or not a panel was there to tap.
    return game_.state()["timeScale"].get<double>() > 0.5;
}

bool DinoDriver::destroyOne(const std::vector<std::string>& tags, const std::string& counter, int maxFrames) {
    const int start = staticInt(counter);
    const int limit = frames_ + maxFrames;
    // A far-off start value keeps the first pass from counting as stuck.
    glm::vec3 lastPos(1e9f);
    int stuckFrames = 0;
    while (frames_ < limit) {
        if (staticInt(counter) > start) {
            stop();
            return true;
        }
        const Pose me = player();
        if (!me.found) return false;
        glm::vec3 target;
        std::string path;
        if (!nearest(tags, me.position, target, path)) return false;
        const glm::vec3 d = target - me.position;
        // Yaw 0 faces +z and grows towards +x, hence x before z: a target straight along +x gives
        // 90 degrees.
        const float desired = glm::degrees(std::atan2(d.x, d.z));
        const float diff = wrap180(desired - me.yaw);
        const float distance = glm::length(glm::vec2(d.x, d.z));
        // Within 12 degrees, or closer than 1.5 units where the bearing swings quickly, it walks
        // straight ahead. Otherwise it turns, creeping forward only when the target is more than 6
        // units away, so that it does not circle a near one.
        if (std::abs(diff) > 12 && distance > 1.5f) {
            axes(diff > 0 ? 1.0f : -1.0f, distance > 6 ? 0.3f : 0.0f);
        } else {
            axes(0, 1);
        }
        run(5);
        // Stuck against a wall or a house: back off and turn away for a moment.
        if (glm::length(me.position - lastPos) < 0.05f)
            stuckFrames += 5;
        else
            stuckFrames = 0;
        lastPos = me.position;
        // Forty frames are eight passes of 5, each moving less than 0.05 units; turning on the
        // spot counts too. The escape below takes 30 + 45 + 40 = 115 frames and may run past the
        // limit, which is checked only at the top of the loop.
        if (stuckFrames >= 40) {
            axes(0.0f, -1.0f);
            run(30);
            axes(1.0f, 0.0f);
            run(45);
            axes(0.0f, 1.0f);
            run(40);
            stuckFrames = 0;
        }
    }
    stop();
    return false;
}

bool DinoDriver::winLevel(int maxFrames) {
    const int limit = frames_ + maxFrames;
    // The order matters: entry k belongs to the statics target(k+1) and target(k+1)Destroyed.
    const std::vector<std::vector<std::string>> kinds = {{"Tree"}, {"PoleMe"}, {"Enemy"}, {"ParkingCars", "carhit"}};
    while (frames_ < limit && !staticBool("GameManager.LevelCompleted")) {
        bool progressed = false;
        for (int k = 0; k < 4; ++k) {
            const std::string n = std::to_string(k + 1);
            if (staticInt("GameManager.target" + n + "Destroyed") >= staticInt("GameManager.target" + n)) continue;
            progressed |=
                destroyOne(kinds[static_cast<size_t>(k)], "GameManager.target" + n + "Destroyed", limit - frames_);
            break;
        }
        // If no kind was short of its goal, or the attempt failed, another round would change
        // nothing, so the loop ends.
        if (!progressed) break;
    }
    stop();
    return staticBool("GameManager.LevelCompleted");
}

}  // namespace test
