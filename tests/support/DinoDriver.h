// Plays a level through the automation protocol as a player would: reads where the dinosaur
// and the targets are, turns with the "Horizontal" axis, walks with "Vertical", and backs off
// when it is stuck against something.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace test {

class DinoDriver {
public:
    explicit DinoDriver(GameProcess& game) : game_(game) {}

    // Closes the mission panel (and the help panel before it, when shown) by tapping them.
    bool closePanels();
    // Walks into props until every target of the level is met; false if `maxFrames` ran out.
    bool winLevel(int maxFrames);
    // Walks into the nearest active object with one of `tags` until `counter` (a static such as
    // "GameManager.target1Destroyed") goes up; false if `maxFrames` ran out.
    bool destroyOne(const std::vector<std::string>& tags, const std::string& counter, int maxFrames);
    int staticInt(const std::string& name);
    bool staticBool(const std::string& name);
    glm::vec3 playerPosition();
    void stop();

    int framesUsed() const { return frames_; }

private:
    struct Pose {
        glm::vec3 position{0};
        float yaw = 0;
        bool found = false;
    };
    Pose player();
    bool nearest(const std::vector<std::string>& tags, const glm::vec3& from, glm::vec3& at, std::string& path);
    void axes(float horizontal, float vertical);
    void run(int frames);

    GameProcess& game_;
    int frames_ = 0;
};

}  // namespace test
