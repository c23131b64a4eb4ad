// The clip player on the example biped: poses at clip times, cross-fades, reverse speed, wrap
// modes, Once going back to rest, frozen time, missing or broken clip sets, registered names.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "TempAssets.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ClipSet.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Angles.h"
#include "engine/reflect/Registry.h"
#include "support/EngineFixture.h"

using namespace eng;
using test::BipedModel;

namespace {

constexpr float kDt = 0.125f;  // exact in binary, so clip times add up without drift

class AnimationTest : public test::EngineFixture {
protected:
    // The base fixture goes first because the model is created in the current world. The right
    // leg's rest rotation is read straight after the build, before a clip can pose it.
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<Animation>("Animation");
        ClipSet::clearCache();  // failures are cached and logged once per run
        model = BipedModel::build("Walker");
        legRRest = model.legR->transform().localRotation();
    }
    // Automatic play is off so that each test decides when a clip starts. The clip set is named
    // only after the component has been added, so a test must not step in between.
    Animation* animate(const std::string& clipSet = "example_biped") {
        auto* a = model.root->AddComponent<Animation>();
        a->clipSet = clipSet;
        a->playAutomatically = false;
        return a;
    }
    float legL() const { return test::turnAboutX(model.legL->transform().localRotation(), glm::quat(1, 0, 0, 0)); }
    // Measured from the leg's own 30 degree rest turn; measured from identity, the offset would
    // not lie on the x axis and the check in turnAbout would fail.
    float legR() const { return test::turnAboutX(model.legR->transform().localRotation(), legRRest); }
    float bodyRoll() const { return test::turnAboutZ(model.body->transform().localRotation(), glm::quat(1, 0, 0, 0)); }
    float bodyY() const { return model.body->transform().localPosition().y; }

    BipedModel model;
    glm::quat legRRest;
};

// The left leg's expected angle: 30 degrees at 0 s, -30 at 0.5 s and back to 30 at 1 s. At 0.8 s
// it is -30 + 120 * 0.3 = 6.
float walkLeg(float t) { return t <= 0.5f ? 30 - 120 * t : -30 + 120 * (t - 0.5f); }
// The body rises and sinks twice per cycle, peaking at 0.05 when t is 0.25 or 0.75. At 0.8 s, u is
// 0.3 and the height is 0.05 - 0.2 * 0.05 = 0.04.
float walkBob(float t) {
    const float u = std::fmod(t, 0.5f);
    return u <= 0.25f ? 0.2f * u : 0.05f - 0.2f * (u - 0.25f);
}

TEST_F(AnimationTest, PoseFollowsClipTimeOffsetFromRest) {
    Animation* a = animate();
    ASSERT_TRUE(a->Play("walk"));
    AnimationState* walk = a->state("walk");
    ASSERT_TRUE(walk);
    // At speed 0 the step still poses the model but does not advance the clip, so each pose
    // belongs to exactly the time set below.
    walk->speed = 0;
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 0.95f}) {
        SCOPED_TRACE("walk at " + std::to_string(t));
        walk->time = t;
        step(1);
        EXPECT_NEAR(legL(), walkLeg(t), 1e-2f);
        EXPECT_NEAR(legR(), -walkLeg(t), 1e-2f) << "turned in the part's own rest frame";
        EXPECT_NEAR(bodyY(), 1 + walkBob(t), 1e-5f);
        EXPECT_EQ(model.legR->transform().localScale(), glm::vec3(2)) << "unanimated channel stays at rest";
        EXPECT_EQ(model.legL->transform().localPosition(), glm::vec3(-0.2f, 0.8f, 0));
    }
}

TEST_F(AnimationTest, CrossFadeBlendsHalfwayAndFinishes) {
    Animation* a = animate();
    a->Play("idle");
    a->state("idle")->speed = 0;
    a->state("idle")->time = 1;  // body up 0.02, head turned 10 degrees
    step(1, kDt);
    a->CrossFade("walk", 0.5f);
    // Holding both clips at a fixed time leaves the weights as the only thing that changes. The
    // fade has to run on the player's clock, not on the clip's.
    a->state("walk")->speed = 0;
    a->state("walk")->time = 0.125f;  // body up 0.025, left leg 15 degrees
    // Two steps are 0.25 s, half of the 0.5 s fade.
    step(2, kDt);

    EXPECT_NEAR(a->state("idle")->weight, 0.5f, 1e-5f);
    EXPECT_NEAR(a->state("walk")->weight, 0.5f, 1e-5f);
    EXPECT_TRUE(a->IsPlaying("idle"));
    EXPECT_TRUE(a->IsPlaying("walk"));
    // Comes to 1 + 0.01 + 0.0125 = 1.0225.
    EXPECT_NEAR(bodyY(), 1 + 0.5f * 0.02f + 0.5f * 0.025f, 1e-5f) << "both clips move the body";
    EXPECT_NEAR(legL(), 7.5f, 1e-2f) << "only walk moves the leg: rest fills the other half";
    EXPECT_NEAR(test::angleBetween(model.head->transform().localRotation(), quatFromEuler({0, 5, 0})), 0, 1e-2f);

    // The other 0.25 s completes the fade, so walk's 15 degrees arrive in full.
    step(2, kDt);
    EXPECT_FALSE(a->IsPlaying("idle")) << "faded out states stop";
    EXPECT_FLOAT_EQ(a->state("walk")->weight, 1);
    EXPECT_EQ(a->current(), "walk");
    EXPECT_NEAR(legL(), 15, 1e-2f);
    EXPECT_EQ(model.head->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "head back at rest";
}

TEST_F(AnimationTest, CrossFadeCalledEveryFrameStillTakesFadeLength) {
    Animation* a = animate();
    a->Play("idle");
    step(1, kDt);
    // Repeated calls must not begin the fade again. Three steps of 0.125 s out of 0.5 s give 0.75;
    // starting afresh from the current weight each time would give only 0.25, 0.4375 and then
    // 0.578.
    for (int i = 0; i < 3; ++i) {
        a->CrossFade("walk", 0.5f);
        step(1, kDt);
    }
    EXPECT_NEAR(a->state("walk")->weight, 0.75f, 1e-5f);
    a->CrossFade("walk", 0.5f);
    step(1, kDt);
    EXPECT_FLOAT_EQ(a->state("walk")->weight, 1);
    EXPECT_FALSE(a->IsPlaying("idle"));
}

TEST_F(AnimationTest, NegativeSpeedRunsBackwards) {
    Animation* a = animate();
    // Started while its speed is negative: from the end.
    a->state("die")->speed = -1;
    a->Play("die");
    step(2, kDt);
    // From the end at 1 s, two steps back give 0.75 s, and a roll of 90 * 0.75 = 67.5 degrees.
    EXPECT_NEAR(a->state("die")->time, 0.75f, 1e-5f);
    EXPECT_NEAR(bodyRoll(), 67.5f, 1e-2f);

    // The controller's way: cross-fade to a looping clip, then turn its speed negative.
    a->CrossFade("walk", 0.125f);
    // Set after the cross-fade, so walk has started from 0 and the first step takes it to -0.1,
    // which wraps to 0.9. That same step uses up the 0.125 s fade, so the leg angle checked below
    // is walk's alone.
    a->state("walk")->speed = -0.8f;
    step(1, kDt);
    EXPECT_NEAR(a->state("walk")->time, 0.9f, 1e-5f) << "wrapped below zero to the end";
    step(1, kDt);
    EXPECT_NEAR(a->state("walk")->time, 0.8f, 1e-5f);
    EXPECT_NEAR(legL(), walkLeg(0.8f), 1e-2f);

    // A Once clip played backwards ends at its start.
    a->state("bite")->speed = -1;
    a->Play("bite");
    // Bite is 0.5 s long: two steps bring it from its end to 0.25 s, and two more to 0, where Once
    // stops it.
    step(2, kDt);
    EXPECT_TRUE(a->IsPlaying("bite"));
    EXPECT_NEAR(a->state("bite")->time, 0.25f, 1e-5f);
    step(2, kDt);
    EXPECT_FALSE(a->IsPlaying("bite"));
}

// One run of "die": the wrap modes set on the state and on the player, how long to step, and what
// is expected then. A clip time of 0 together with not playing means the body is back at rest.
struct WrapCase {
    WrapMode state;
    WrapMode player;
    float seconds;
    bool playing;
    float clipTime;  // of "die": body rolls 90 degrees and sinks 0.4 over its 1 s
};

// The order of choice is the state's mode, then the player's, then the clip file's, with Default
// passing the choice on. PingPong runs back after the end: 1.25 s reads as 2 - 1.25 = 0.75, and
// 2.25 s as 0.25 of the next round trip.
TEST_F(AnimationTest, WrapModes) {
    const WrapCase cases[] = {
        {WrapMode::Once, WrapMode::Default, 0.5f, true, 0.5f},
        {WrapMode::Once, WrapMode::Default, 1.25f, false, 0},
        {WrapMode::Loop, WrapMode::Default, 1.25f, true, 0.25f},
        {WrapMode::Loop, WrapMode::Default, 2.5f, true, 0.5f},
        {WrapMode::PingPong, WrapMode::Default, 0.75f, true, 0.75f},
        {WrapMode::PingPong, WrapMode::Default, 1.25f, true, 0.75f},
        {WrapMode::PingPong, WrapMode::Default, 2.25f, true, 0.25f},
        {WrapMode::ClampForever, WrapMode::Default, 1.25f, true, 1},
        {WrapMode::ClampForever, WrapMode::Default, 5, true, 1},
        {WrapMode::Default, WrapMode::Loop, 1.25f, true, 0.25f},  // the player's mode
        {WrapMode::Default, WrapMode::Default, 3, true, 1},       // the clip file's clampforever
        {WrapMode::Once, WrapMode::Loop, 1.25f, false, 0},        // the state's own wins
    };
    Animation* a = animate();
    for (const WrapCase& c : cases) {
        SCOPED_TRACE("state " + wrapModeName(c.state) + ", player " + wrapModeName(c.player) + ", after " +
                     std::to_string(c.seconds) + " s");
        // Needed between cases: Play lets a running clip go on, so a "die" still looping or
        // clamped from the case before would keep its old time.
        a->Stop();
        step(1, kDt);
        a->wrapMode = c.player;
        a->state("die")->wrapMode = c.state;
        a->Play("die");
        // The cast loses nothing because each duration in the table is a multiple of 0.125 s; 1.25
        // s is exactly 10 steps.
        step(static_cast<int>(c.seconds / kDt), kDt);
        EXPECT_EQ(a->IsPlaying("die"), c.playing);
        EXPECT_NEAR(bodyRoll(), 90 * c.clipTime, 1e-2f);
        EXPECT_NEAR(bodyY(), 1 - 0.4f * c.clipTime, 1e-5f);
    }
}

TEST_F(AnimationTest, OnceClipReturnsModelToRest) {
    Animation* a = animate();
    a->Play("walk");
    step(1, kDt);
    a->CrossFade("bite", 0.125f);
    // The first step finishes the fade and stops walk; the second puts bite at 0.25 s, halfway
    // through, where the head is turned and scaled.
    step(2, kDt);
    EXPECT_TRUE(a->IsPlaying("bite"));
    EXPECT_FALSE(a->IsPlaying("walk"));
    EXPECT_NE(model.head->transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_NE(model.head->transform().localScale(), glm::vec3(1));
    step(3, kDt);  // past the 0.5 s clip
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->current(), "");
    EXPECT_EQ(model.head->transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(model.head->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(model.head->transform().localPosition(), glm::vec3(0, 0.6f, 0.1f));
    EXPECT_EQ(model.legL->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "walk's pose is gone too";
    // This is the one part whose rest rotation is not identity, so rounding is allowed for here
    // while the others are compared exactly.
    EXPECT_TRUE(test::sameRotation(model.legR->transform().localRotation(), legRRest));
    EXPECT_EQ(model.body->transform().localPosition(), glm::vec3(0, 1, 0));
}

TEST_F(AnimationTest, PlayLetsARunningClipGoOnAndRestartsOthers) {
    Animation* a = animate();
    // Both fields are set before the first step, because that is when Start reads them.
    a->clip = "walk";
    a->playAutomatically = true;
    step(3, kDt);  // Start plays the default clip
    ASSERT_TRUE(a->IsPlaying("walk"));
    const float t = a->state("walk")->time;
    EXPECT_GT(t, 0);
    EXPECT_TRUE(a->Play("walk"));
    // No step lies between the two reads, so an equal time shows that Play did not rewind the
    // clip.
    EXPECT_FLOAT_EQ(a->state("walk")->time, t);
    a->Play("idle");
    // Unlike CrossFade, Play stops the other clip at once, without a step.
    EXPECT_FALSE(a->IsPlaying("walk"));
    EXPECT_FLOAT_EQ(a->state("idle")->time, 0);
    EXPECT_EQ(a->current(), "idle");
    EXPECT_FALSE(a->Play("fly"));
    EXPECT_EQ(a->state("fly"), nullptr);
    EXPECT_TRUE(a->IsPlaying("idle")) << "an unknown clip leaves the playing one alone";
}

TEST_F(AnimationTest, TimeScaleZeroFreezesClipsAndFades) {
    Animation* a = animate();
    a->Play("walk");
    step(1, kDt);
    a->CrossFade("run", 0.5f);
    step(1, kDt);
    const float walkTime = a->state("walk")->time;
    const float runWeight = a->state("run")->weight;
    const glm::quat leg = model.legL->transform().localRotation();
    Time::timeScale = 0;
    // These steps add up to 2.5 s, enough to finish the 0.5 s fade and move the leg if either ran
    // on unscaled time.
    step(20, kDt);
    EXPECT_FLOAT_EQ(a->state("walk")->time, walkTime);
    EXPECT_FLOAT_EQ(a->state("run")->weight, runWeight);
    EXPECT_EQ(model.legL->transform().localRotation(), leg);
    // With time running again the fade must pick up from the weight it was frozen at, which shows
    // it was held and not dropped.
    Time::timeScale = 1;
    step(1, kDt);
    EXPECT_GT(a->state("run")->weight, runWeight);
}

TEST_F(AnimationTest, MissingClipSetLeavesModelAlone) {
    const size_t mark = Log::lineCount();
    auto* a = model.root->AddComponent<Animation>();
    a->clipSet = "no_such_set";
    // A default clip is named too, so the missing set has to cope with a request for a clip as
    // well as with its own load.
    a->clip = "run";
    step(3);
    EXPECT_EQ(test::loggedSince(mark, {"anims/no_such_set.json"}).size(), 1u);
    EXPECT_FALSE(a->Play("run"));
    EXPECT_EQ(a->state("run"), nullptr);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(model.legL->transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(test::loggedSince(mark, {"no clip 'run'"}).size(), 1u) << "said once, however often it is asked";
}

TEST_F(AnimationTest, BrokenClipSetFileIsReportedAndGivesNoClips) {
    test::TempAssets assets;
    // The second clip's keys run from 0.5 s back to 0.1 s. The first clip is valid and comes
    // earlier in the file, which shows that one bad clip discards the whole set.
    assets.write("anims/broken.json", R"({"clips": [
        {"name": "ok", "tracks": [{"path": "LegL", "rot": [[0, [10, 0, 0]]]}]},
        {"name": "wobble", "tracks": [{"path": "Body", "rot": [[0.5, [0, 0, 0]], [0.1, [5, 0, 0]]]}]}]})");
    const size_t mark = Log::lineCount();
    Animation* a = animate("broken");
    step(2);
    // All three parts must be in the same line, so a single message has to name the file, the clip
    // and the fault.
    EXPECT_EQ(test::loggedSince(mark, {"broken.json", "'wobble'", "time goes back"}).size(), 1u);
    EXPECT_FALSE(a->Play("ok")) << "a broken file gives no clips at all";
    step(2);
    EXPECT_EQ(model.legL->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(AnimationTest, RegisteredFieldsAndMethodsByName) {
    GameObject* o = BipedModel::build("Villager").root;
    Animation* a = nullptr;
    {
        // Holds back the component's awakening until its fields are set; awaken, called after this
        // scope ends, then finds them filled in.
        DeferAwake defer;
        a = static_cast<Animation*>(o->AddComponent("Animation"));
        ASSERT_TRUE(a);
        const ClassInfo* info = a->classInfo();
        info->field("clipSet")->set(*a, "example_biped", nullptr);
        info->field("clip")->set(*a, "idle", nullptr);
        info->field("playAutomatically")->set(*a, false, nullptr);
        // The number stands for WrapMode::Loop, as the check after awakening confirms.
        info->field("wrapMode")->set(*a, 2, nullptr);
    }
    world().awaken(o);
    EXPECT_EQ(a->wrapMode, WrapMode::Loop);
    EXPECT_TRUE(Registry::call(*a, "Play"));
    EXPECT_TRUE(a->IsPlaying("idle")) << "no argument plays the default clip";
    EXPECT_TRUE(Registry::call(*a, "Play", "walk"));
    EXPECT_EQ(a->current(), "walk");
    // No fade length is passed, so the default applies; it must be longer than one 0.125 s step,
    // as both clips are still playing after it.
    EXPECT_TRUE(Registry::call(*a, "CrossFade", "bite"));
    step(1, kDt);
    EXPECT_TRUE(a->IsPlaying("walk"));
    EXPECT_TRUE(a->IsPlaying("bite"));
    step(2, kDt);
    EXPECT_EQ(a->current(), "bite");
    EXPECT_EQ(a->classInfo()->field("current")->get(*a), "bite");
    EXPECT_TRUE(Registry::call(*a, "Stop"));
    EXPECT_FALSE(a->IsPlaying());
}

}  // namespace
