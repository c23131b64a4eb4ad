// The destructible props' own scripts and the walkers of the test town.
#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Controller.h"
#include "game/level/GameManager.h"
#include "game/level/WaypointWalker.h"
#include "game/level/wpObstacle2.h"
#include "game/level/wpobstacle.h"

using namespace eng;

namespace {

class PropsTest : public gametest::LevelSceneFixture {
protected:
    // Walks into a lane until the prop is gone or pushed; returns the frames walked.
    int walkInto(float lane, Ref<GameObject> p) {
        placeDinosaur(lane, 0);
        step();
        Input::SetVirtualAxis("Vertical", 1);
        // Ends when the Ref turns false because the prop was destroyed, or when the prop has
        // gained a Rigidbody, the sign that it was pushed. The limit of 120 frames, two seconds,
        // makes a missed prop end in a failed check and not in an endless loop.
        int f = 0;
        while (f < 120 && p && !p->GetComponent<Rigidbody>()) {
            step();
            ++f;
        }
        // The axis was set once and held for the whole walk, so it has to be released here or the
        // dinosaur would walk on during the caller's next steps.
        Input::ClearVirtualAxis("Vertical");
        return f;
    }
};

struct PropCase {
    const char* name;
    float lane;
    const char* effect;
    // For example 600 is a row of 500 plus 100, and 200 is a row of 100 plus 100.
    int points;      // the controller's row plus the script's 100
    // An upper limit, since the test stops stepping once the prop is gone. For GasBomb 0.2 s at 60
    // frames a second is 12 frames, and the 13th leaves room for the delayed call to run.
    int framesToGo;  // frames after the contact frame until the prop is gone
    bool effectActivated;
};

class PropScriptTest : public PropsTest, public ::testing::WithParamInterface<PropCase> {};

TEST_P(PropScriptTest, HitByTheDinosaurThePropPlaysItsEffectAndGoesWithItsPoints) {
    const PropCase& c = GetParam();
    loadLevel(15);
    startPlay();
    Ref<GameObject> p = prop(c.name, c.lane);
    ASSERT_TRUE(p);
    GameObject* effect = nullptr;
    // Looks the effect up by name alone, wherever it hangs in the scene. There is no break, so the
    // last object of that name is the one checked.
    for (GameObject* o : world().allObjects())
        if (o->name == c.effect) effect = o;
    ASSERT_NE(effect, nullptr);
    walkInto(c.lane, p);
    for (int f = 0; f < c.framesToGo && p; ++f) step();
    EXPECT_FALSE(p) << "removed " << c.framesToGo << " frames after the contact";
    EXPECT_EQ(levelScore(), c.points);
    EXPECT_TRUE(effect->GetComponent<ParticleSystem>()->isPlaying());
    // All three rows expect an active effect: PowerPole and GasBomb through the flag,
    // ScriptedPerson through the comparison with BloodParticle.
    EXPECT_EQ(effect->activeSelf(), c.effectActivated || std::string(c.effect) == "BloodParticle");
}

// Enemy and PowerPoleEffect go at the next round of delayed calls (the contact's own frame);
// Explosion 0.2 s later.
INSTANTIATE_TEST_SUITE_P(Scripts, PropScriptTest,
                         ::testing::Values(PropCase{"ScriptedPerson", 60, "BloodParticle", 600, 0, false},
                                           PropCase{"PowerPole", 66, "Magma Burst", 200, 0, true},
                                           PropCase{"GasBomb", 72, "Explosion", 600, 13, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropsTest, APersonWithItsScriptCountsOnce) {
    loadLevel(15);
    startPlay();
    walkInto(60, prop("ScriptedPerson", 60));
    // Both the controller and the script give points for one contact, which makes the 600 of the
    // tests around this one, yet the target count may rise by one only.
    EXPECT_EQ(GameManager::target3Destroyed, 1);
}

TEST_F(PropsTest, WithoutTheEffectObjectThePropStillGoesAndScores) {
    loadLevel(15);
    // Removed before play starts, so the person's script never has an effect to find in this test.
    world().destroyImmediate(world().findPath("BloodParticle"));
    startPlay();
    Ref<GameObject> p = prop("ScriptedPerson", 60);
    walkInto(60, p);
    step();
    EXPECT_FALSE(p);
    EXPECT_EQ(levelScore(), 600);
}

TEST_F(PropsTest, APersonMadeDuringPlayPlaysTheEffectObjectThatStandsThen) {
    loadLevel(15);
    startPlay();
    // The scene's effect goes and another of that name takes its place; then a person comes.
    world().destroyImmediate(world().findPath("BloodParticle"));
    GameObject* blood = world().createObject("BloodParticle");
    auto* effect = blood->AddComponent<ParticleSystem>();
    // With playOnAwake off the effect stays silent by itself, so isPlaying() at the end can only
    // come from the person being hit.
    effect->playOnAwake = false;
    // Clears the lane of the scene's own person, so that the contact and the 600 points belong to
    // the late one.
    world().destroyImmediate(prop("ScriptedPerson", 60));
    GameObject* person = world().createObject("LatePerson", object("Props"));
    person->tag = "Enemy";
    // Puts the person in lane 60, ahead of where walkInto(60, p) starts.
    person->transform().setPosition({60, 1, 4});
    person->AddComponent("BoxCollider");
    person->AddComponent("Enemy");
    // A Ref and not the raw pointer, because the object is destroyed during the walk and the check
    // afterwards must be able to notice it.
    Ref<GameObject> p = person;
    walkInto(60, p);
    step();
    EXPECT_FALSE(p);
    EXPECT_EQ(levelScore(), 600);
    EXPECT_TRUE(effect->isPlaying());
}

TEST_F(PropsTest, SomethingElseFallingOnThePropLeavesIt) {
    loadLevel(15);
    startPlay();
    Ref<GameObject> p = prop("ScriptedPerson", 60);
    GameObject* box = world().createObject("FallingCrate");
    // Starts right above the lane and drops during the 90 frames, or 1.5 s. The crate has a
    // collider and a body but no tag, so the prop must tell it from the dinosaur.
    box->transform().setPosition({60, 4, 4});
    box->AddComponent("BoxCollider");
    box->AddComponent("Rigidbody");
    step(90);
    EXPECT_TRUE(p);
    EXPECT_EQ(levelScore(), 0);
}

// ------------------------------------------------------------------ walkers

class WalkersTest : public gametest::LevelSceneFixture {
protected:
    // Returns a copy of the world position, so a value kept from an earlier frame does not follow
    // the object.
    glm::vec3 at(const char* path) const { return object(path)->transform().position(); }
    void enterTrigger(float lane) {
        placeDinosaur(lane, 0);
        step();
        walk(1, 60);
    }
};

TEST_F(WalkersTest, AWalkerGoesToItsFirstPointAndWaitsForItsTrigger) {
    loadLevel(2);
    startPlay();
    step(180);
    EXPECT_NEAR(glm::distance(at("Walkers/Bus"), at("Routes/A0")), 0, 1e-3f);
    EXPECT_FALSE(wpobstacle::StartNowcar);

    enterTrigger(-60);  // trigger1
    EXPECT_TRUE(wpobstacle::StartNowcar);
    EXPECT_TRUE(Controller::charmove2);
    step(600);
    // Within one unit and not exactly on the point, because a route point counts as reached from
    // one unit away.
    EXPECT_LT(glm::distance(at("Walkers/Bus"), at("Routes/A2")), 1.0f) << "stopped at its last point";
    EXPECT_FALSE(object("Walkers/Bus")->GetComponent<WaypointWalker>()->enabled());
}

TEST_F(WalkersTest, TheRouteRunsPointByPointAtItsSpeed) {
    loadLevel(2);
    startPlay();
    step(180);
    // Sets the flag directly instead of walking into the trigger, so that the frames counted below
    // begin exactly with the route.
    wpobstacle::StartNowcar = true;
    step(135);  // 2.25 s at 4 units per second: 9 units, where the first point counts as reached
    EXPECT_NEAR(at("Walkers/Bus").z, 9, 0.1f);
    EXPECT_NEAR(at("Walkers/Bus").x, 200, 0.1f);
    step(150);
    // Another 2.5 s at 4 units per second are 10 units, now along x from 200. The tolerance
    // accepts 208.9 to 210.1.
    EXPECT_NEAR(at("Walkers/Bus").x, 209.5f, 0.6f);
    EXPECT_EQ(object("Walkers/Bus")->transform().eulerAngles(), glm::vec3(0)) << "rotation never changes";
}

TEST_F(WalkersTest, StartFlagsStayForTheRestOfTheRun) {
    loadLevel(2);
    startPlay();
    enterTrigger(-60);
    enterTrigger(-54);  // trigger2
    loadLevel(4);
    startPlay();
    EXPECT_TRUE(wpobstacle::StartNowcar);
    // These two flags are static members that loading a level leaves alone. Nothing enters a
    // trigger after the second load, so a true value here was carried over from level 2.
    EXPECT_TRUE(wpObstacle2::StartNow);
    EXPECT_FALSE(Controller::charmove2) << "the controller's flags start over with the level";
    step(300);
    EXPECT_GT(at("Walkers/Bus").z, 1) << "the bus follows its route without a trigger";
}

TEST_F(WalkersTest, ALoopingRouteGoesRoundAgain) {
    loadLevel(2);
    startPlay();
    wpObstacle2::StartNow = true;
    step(600);
    // A walker that has finished its route is disabled, as the bus test shows. Still being enabled
    // after ten seconds therefore means that the van has gone on to another round.
    EXPECT_TRUE(object("Walkers/Van")->GetComponent<WaypointWalker>()->enabled());
}

TEST_F(WalkersTest, TriggeredWalkersHeadForTheirDestinations) {
    loadLevel(2);
    startPlay();
    const glm::vec3 jogger = at("Walkers/Jogger/Body");
    const glm::vec3 shopper = at("Walkers/Shopper");
    const glm::vec3 idler = at("Walkers/Idler/Model");
    step(60);
    EXPECT_EQ(at("Walkers/Jogger/Body"), jogger);

    Controller::charmove2 = Controller::charmove1 = Controller::charmove = true;
    step();
    // At 3 units per second one frame of 1/60 s covers 0.05 units. The same distance is expected
    // 59 frames later, although the flags are still set.
    EXPECT_NEAR(glm::distance(at("Walkers/Idler/Model"), idler), 3.0f / 60, 1e-3f) << "one frame's step";
    step(59);  // one second in all
    // Two units in one second. The tolerance of 0.05 is about one and a half frames of movement at
    // that speed.
    EXPECT_NEAR(glm::distance(at("Walkers/Jogger/Body"), jogger), 2, 0.05f);
    EXPECT_NEAR(glm::distance(at("Walkers/Shopper"), shopper), 2, 0.05f);
    EXPECT_NEAR(glm::distance(at("Walkers/Idler/Model"), idler), 3.0f / 60, 1e-3f) << "and no more after it";
    EXPECT_TRUE(object("Walkers/Shopper")->GetComponent<Animator>()->GetBool("Walk"));
    EXPECT_TRUE(object("Walkers/Idler")->GetComponent<Animator>()->GetBool("Walk"));
    EXPECT_TRUE(object("Walkers/Jogger/Body")->GetComponent<Animation>()->IsPlaying());
}

}  // namespace
