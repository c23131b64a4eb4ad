// Models that may hold their pose while no camera sees them: two bipeds side by side play the
// same clip, one culled and one posed every frame, before a camera that looks away or at them.
#include <string>

#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ClipSet.h"
#include "engine/anim/PoseCulling.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace eng;
using test::BipedModel;

namespace {

// Puts one camera in the world and builds walking bipeds on request, so a test can compare a
// culled model with one that is posed every frame.
class PoseCullingTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ClipSet::clearCache();
        camera = world().createObject("Camera")->AddComponent<Camera>();
    }
    // A biped at `position` walking; culled or posed every frame.
    BipedModel walker(const std::string& name, glm::vec3 position, bool culled) {
        // Both models get the same clip set and clip, so any difference in pose comes from the
        // culling type alone.
        BipedModel m = BipedModel::build(name);
        m.root->transform().setPosition(position);
        auto* a = m.root->AddComponent<Animation>();
        a->clipSet = "example_biped";
        a->clip = "walk";
        a->cullingType = culled ? AnimationCullingType::BasedOnRenderers : AnimationCullingType::AlwaysAnimate;
        // Kept in the order of the calls. The tests build the culled walker first, so index 0 is
        // the culled one and index 1 the reference.
        animations.push_back(a);
        return m;
    }
    // Compares local rotations and positions of the body, arms and legs. The root is left out, and
    // so is scale.
    static bool samePose(const BipedModel& a, const BipedModel& b) {
        // Pointers to members let one loop visit the same part in both models.
        for (auto part :
             {&BipedModel::body, &BipedModel::armL, &BipedModel::armR, &BipedModel::legL, &BipedModel::legR}) {
            const Transform& x = (a.*part)->transform();
            const Transform& y = (b.*part)->transform();
            if (!test::sameRotation(x.localRotation(), y.localRotation())) return false;
            if (glm::length(x.localPosition() - y.localPosition()) > 1e-6f) return false;
        }
        return true;
    }
    float walkTime(size_t i) { return animations[i]->state("walk")->time; }

    Camera* camera = nullptr;  // at the origin, looking along +z
    std::vector<Animation*> animations;
};

// One spot for both models, and whether the culled one should be posed there.
struct PlaceCase {
    const char* name;
    glm::vec3 position;
    bool posed;  // while the camera looks along +z
};

class PoseCullingPlaceTest : public PoseCullingTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PoseCullingPlaceTest, AModelIsPosedWhereACameraMaySeeIt) {
    const PlaceCase& c = GetParam();
    const BipedModel culled = walker("Culled", c.position, true);
    const BipedModel always = walker("Always", c.position, false);
    step(10, 0.125f);
    // Exact equality is meant: both players start together and receive the same frame times, so
    // culling must skip only the writing of the pose, never the clock.
    EXPECT_EQ(walkTime(0), walkTime(1)) << "the clip runs on either way";
    EXPECT_EQ(samePose(culled, always), c.posed);
}

// The model 6 units behind the camera is still posed while the one 40 units behind is not, so the
// decision leaves a margin around what the camera sees.
INSTANTIATE_TEST_SUITE_P(Places, PoseCullingPlaceTest,
                         ::testing::Values(PlaceCase{"InFront", {0, 0, 40}, true},
                                           PlaceCase{"FarBehind", {0, 0, -40}, false},
                                           PlaceCase{"JustBehind", {0, 0, -6}, true},
                                           PlaceCase{"FarAside", {60, 0, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoseCullingTest, TurningTheCameraShowsTheCurrentPoseInTheFrameItFirstDraws) {
    const BipedModel culled = walker("Culled", {0, 0, -40}, true);
    const BipedModel always = walker("Always", {0, 0, -40}, false);
    step(5, 0.125f);
    // Without a difference at this point the equality below would prove nothing.
    ASSERT_FALSE(samePose(culled, always)) << "held while behind the camera";
    // Half a turn about y makes the camera face -z, where both models stand. Only one step
    // follows, so the pose has to be caught up within that same frame.
    camera->transform()->setEulerAngles({0, 180, 0});
    step(1, 0.125f);
    EXPECT_TRUE(samePose(culled, always));
}

TEST_F(PoseCullingTest, AHeldPoseIsWrittenWhenItsPlayerStops) {
    const BipedModel culled = walker("Culled", {0, 0, -40}, true);
    const BipedModel always = walker("Always", {0, 0, -40}, false);
    step(5, 0.125f);
    ASSERT_FALSE(samePose(culled, always));
    // No step runs between disabling and comparing, so the held pose must be written during
    // setEnabled itself. Both players are stopped so that they stand at the same clip time.
    animations[0]->setEnabled(false);
    animations[1]->setEnabled(false);
    EXPECT_TRUE(samePose(culled, always)) << "left as it would have stood";
}

TEST_F(PoseCullingTest, TheObjectItselfAndPartsWithCollidersArePosedOutOfSight) {
    const BipedModel culled = walker("Culled", {0, 0, -40}, true);
    const BipedModel always = walker("Always", {0, 0, -40}, false);
    // Only the culled model gets a collider, and only on its body. Its left leg has none and
    // serves as the control that must stay held.
    culled.body->AddComponent<BoxCollider>();
    step(5, 0.125f);
    EXPECT_EQ(culled.body->transform().localPosition(), always.body->transform().localPosition())
        << "physics sees the part with the collider move";
    EXPECT_FALSE(
        test::sameRotation(culled.legL->transform().localRotation(), always.legL->transform().localRotation()));
    // Two bipeds exist but one is counted: the model set to AlwaysAnimate is not in the list.
    EXPECT_EQ(PoseCulling::models(), 1u);
    world().destroyImmediate(culled.root);
    step(1);
    EXPECT_EQ(PoseCulling::models(), 0u) << "a model that goes leaves the cameras' list";
}

}  // namespace
