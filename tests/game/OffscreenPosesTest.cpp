// The people of level 1 while the camera sweeps the town: out of every camera's view their
// clips run on without their parts being written, and whoever a camera shows stands in the
// pose they would have if every pose were written each frame.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/math/Frustum.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/GUITexture.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

struct PartPose {
    glm::vec3 position;
    glm::quat rotation;
};

struct PersonFrame {
    bool inView = false;    // of some camera, or near one
    bool far = false;       // out of every camera's view and far from each
    bool ownPlayer = true;  // posed by its own clips only, not by a walker's state machine too
    float clipTime = 0;     // of the clip the person's own player shows most
    std::vector<PartPose> parts;
};

// Per frame, per person (by path).
using Played = std::vector<std::map<std::string, PersonFrame>>;

class OffscreenPosesTest : public test::EngineFixture {
protected:
    // Level 1 with its panels closed, the dinosaur turning on the spot for `frames` frames so
    // that the camera sweeps the town; `cull` false writes every pose every frame.
    Played play(bool cull, int frames) {
        PlayerPrefs::SetInt("Level", 1);
        loadScene("level1");
        if (!cull) {
            for (Animation* a : world().findObjectsOfType<Animation>())
                a->cullingType = AnimationCullingType::AlwaysAnimate;
            for (Animator* a : world().findObjectsOfType<Animator>())
                a->cullingMode = AnimatorCullingMode::AlwaysAnimate;
        }
        step(2);
        auto* close = world().findPath("MissionPanel/missionclose")->GetComponent<GUITexture>();
        const glm::vec2 c = close->screenRect().centre();
        Input::queuePointer(c, true);
        Input::queuePointer(c, false);
        step(1);
        Input::SetVirtualAxis("Horizontal", 1);
        Played played;
        for (int f = 0; f < frames; ++f) {
            step(1);
            played.push_back(look());
        }
        Input::ClearVirtualAxis("Horizontal");
        return played;
    }

    // The people as the frame left them: the pose every camera drew.
    std::map<std::string, PersonFrame> look() {
        std::vector<Camera*> cameras = world().findObjectsOfType<Camera>();
        std::map<std::string, PersonFrame> out;
        for (Animation* a : world().findObjectsOfType<Animation>()) {
            if (a->clipSet != "person") continue;
            GameObject* person = a->gameObject();
            const glm::vec3 centre = person->transform().position() + glm::vec3(0, 1, 0);
            PersonFrame p;
            p.far = true;
            p.ownPlayer = !(person->parent() && person->parent()->GetComponent<Animator>());
            for (Camera* cam : cameras) {
                if (!cam->enabled()) continue;
                const glm::vec3 eye(glm::inverse(cam->worldToCameraMatrix())[3]);
                const float away = glm::length(centre - eye);
                if (Frustum(cam->cullingMatrix()).intersectsSphere(centre, 1.5f) || away < 2) p.inView = true;
                if (Frustum(cam->cullingMatrix()).intersectsSphere(centre, 6) || away < 25) p.far = false;
            }
            const std::string shown = a->current();
            if (const AnimationState* s = shown.empty() ? nullptr : a->state(shown)) p.clipTime = s->time;
            for (const Transform* t : person->transform().children())
                p.parts.push_back({t->localPosition(), t->localRotation()});
            out[person->path()] = p;
        }
        return out;
    }
};

bool samePose(const PersonFrame& a, const PersonFrame& b) {
    if (a.parts.size() != b.parts.size()) return false;
    for (size_t i = 0; i < a.parts.size(); ++i) {
        if (glm::length(a.parts[i].position - b.parts[i].position) > 1e-5f) return false;
        if (std::abs(std::abs(glm::dot(a.parts[i].rotation, b.parts[i].rotation)) - 1) > 1e-5f) return false;
    }
    return true;
}

TEST_F(OffscreenPosesTest, PeopleOutOfViewKeepTheirClocksAndComeIntoViewInTheirRightPose) {
    constexpr int kFrames = 60 * 12;
    const Played everyPose = play(false, kFrames);
    restart();
    const Played culled = play(true, kFrames);
    ASSERT_EQ(everyPose.size(), culled.size());

    int comebacks = 0;
    int heldFrames = 0;
    for (size_t f = 0; f < culled.size(); ++f) {
        ASSERT_EQ(everyPose[f].size(), culled[f].size()) << "frame " << f;
        for (const auto& [path, now] : culled[f]) {
            const PersonFrame& reference = everyPose[f].at(path);
            // The clips run in both games alike, seen or not.
            ASSERT_FLOAT_EQ(now.clipTime, reference.clipTime) << path << " at frame " << f;
            if (now.inView) {
                EXPECT_TRUE(samePose(now, reference)) << path << " is drawn in another pose at frame " << f;
                if (f >= 30 && !culled[f - 1].at(path).inView) {
                    // Out of sight for half a second, then drawing near for a moment before
                    // it shows (a turning camera brings people in across its edge).
                    size_t last = f - 1;
                    while (last > 0 && f - last < 60 && !culled[last].at(path).far) --last;
                    bool longAway = last >= 29;
                    for (size_t back = last - std::min<size_t>(last, 29); longAway && back <= last; ++back)
                        longAway = culled[back].at(path).far;
                    comebacks += longAway;
                }
            }
            if (f > 0 && now.ownPlayer && now.far && culled[f - 1].at(path).far) {
                // Out of sight its parts are not written, while its clip runs on. (A walker's
                // state machine takes in the walker's whole way, so its people count as seen
                // from farther.)
                EXPECT_TRUE(samePose(now, culled[f - 1].at(path))) << path << " was posed out of sight at frame " << f;
                heldFrames += now.clipTime != culled[f - 1].at(path).clipTime;
            }
        }
    }
    EXPECT_GT(comebacks, 0) << "no one came back into view after half a second out of sight";
    EXPECT_GT(heldFrames, 100) << "hardly anyone was out of sight with a running clip";
}

}  // namespace
