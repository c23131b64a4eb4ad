// The state machine on the example walker controller: transitions on bool, int and trigger
// parameters, "any state", exit times, cross-fade weights, frozen time, and missing or broken
// controllers.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "TempAssets.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipSet.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "support/EngineFixture.h"

using namespace eng;
using test::BipedModel;

namespace {

// Unlike 0.125, this step is not exact in binary, so times and weights add up with small rounding
// errors and are compared with tolerances.
constexpr float kDt = 1.0f / 40;

class AnimatorTest : public test::EngineFixture {
protected:
    // Controllers and clip sets are cached separately, so both caches are emptied; otherwise a
    // result kept from an earlier test could stand in for a fresh load and its log line.
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<Animator>("Animator");
        ClipSet::clearCache();
        AnimatorController::clearCache();
        model = BipedModel::build("Walker");
    }
    // Several tests set parameters straight after this, before the first step, and rely on those
    // values being kept.
    Animator* walker(const std::string& controller = "example_walker") {
        auto* a = model.root->AddComponent<Animator>();
        a->controller = controller;
        return a;
    }
    float legL() const { return test::turnAboutX(model.legL->transform().localRotation(), glm::quat(1, 0, 0, 0)); }
    // Adding a half rounds to the nearest step, since the division can land just under a whole
    // number: 0.1 s must give 4 steps, not 3.
    void seconds(float s) { step(static_cast<int>(s / kDt + 0.5f), kDt); }

    BipedModel model;
};

// One row of the script: set a parameter, run for some seconds, then compare the current state. A
// bool is true for any value but 0, and a trigger ignores the value.
struct Move {
    std::string what;  // "bool", "int", "trigger" or "" (just time)
    std::string param;
    int value;
    float seconds;
    std::string expected;
};

// The rows run on one animator and parameters keep their values between them, so their order
// matters. Setting anim back to 0 while Walk is still true must pass through Idle to Walk within
// 0.1 s. Bite has run 0.1 s when its next row adds 0.45 s, which takes it past its 0.5 s.
TEST_F(AnimatorTest, TransitionsFollowParameters) {
    Animator* a = walker();
    const Move moves[] = {
        {"", "", 0, 0.1f, "Idle"},         {"bool", "Walk", 1, 0.1f, "Walk"},
        {"int", "anim", 1, 0.1f, "Run"},   // any state, from Walk
        {"int", "anim", 0, 0.1f, "Walk"},  // Run -> Idle, and Walk still holds: Idle -> Walk
        {"bool", "Walk", 0, 0.1f, "Idle"}, {"int", "anim", 7, 0.1f, "Cheer"},  // greater 4
        {"int", "anim", 5, 0.1f, "Cheer"},                                     // still greater 4, not less 5
        {"int", "anim", 4, 0.1f, "Idle"},                                      // less 5
        {"int", "anim", 1, 0.1f, "Run"},                                       // any state, from Idle
        {"int", "anim", 0, 0.1f, "Idle"},  {"trigger", "Bite", 1, 0.1f, "Bite"},
        {"", "", 0, 0.45f, "Idle"},  // one play of the 0.5 s bite, then back
        {"", "", 0, 0.5f, "Idle"},   // the trigger was used up
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what + " " + m.param + " = " + std::to_string(m.value) + " -> " + m.expected);
        if (m.what == "bool") a->SetBool(m.param, m.value != 0);
        if (m.what == "int") a->SetInteger(m.param, m.value);
        if (m.what == "trigger") a->SetTrigger(m.param);
        seconds(m.seconds);
        EXPECT_EQ(a->currentState(), m.expected);
    }
    // Reading the parameters back shows that the transitions did not change them; a trigger alone
    // is used up.
    EXPECT_EQ(a->GetInteger("anim"), 0);
    EXPECT_FALSE(a->GetBool("Walk"));
}

TEST_F(AnimatorTest, AnyStateReachesRunFromEveryStateWithoutRestartingIt) {
    const std::vector<std::pair<std::string, std::function<void(Animator*)>>> starts = {
        {"Idle", [](Animator*) {}},
        {"Walk", [](Animator* a) { a->SetBool("Walk", true); }},
        {"Cheer", [](Animator* a) { a->SetInteger("anim", 6); }},
        {"Bite", [](Animator* a) { a->SetTrigger("Bite"); }},
    };
    for (const auto& [name, enter] : starts) {
        SCOPED_TRACE("from " + name);
        // Each start gets its own model, because walker() adds its Animator to whatever model
        // currently holds.
        model = BipedModel::build("Walker " + name);
        Animator* a = walker();
        enter(a);
        seconds(0.1f);
        ASSERT_EQ(a->currentState(), name);
        // From Cheer, 1 also meets the "less 5" condition back to Idle, but Run must still be the
        // state reached within 0.1 s.
        a->SetInteger("anim", 1);
        seconds(0.1f);
        EXPECT_EQ(a->currentState(), "Run");
        const float t = a->state("Run")->time;
        step(1, kDt);
        // Run plays at 1.5 times normal speed, so one step adds 0.0375 s. The anim parameter is
        // still 1 here, and entering Run again would set its time back.
        EXPECT_NEAR(a->state("Run")->time, t + 1.5f * kDt, 1e-5f) << "the any transition must not re-enter Run";
    }
}

TEST_F(AnimatorTest, TransitionCrossFadesOverItsDuration) {
    Animator* a = walker();
    // Lets Idle become the current state first, so there is something to fade from.
    step(1, kDt);
    a->SetBool("Walk", true);
    step(4, kDt);  // 0.1 s of the 0.2 s fade; walk's clip has run 0.1 s
    // The target counts as the current state from the start of the fade, not from its end.
    EXPECT_EQ(a->currentState(), "Walk");
    EXPECT_NEAR(a->state("Walk")->weight, 0.5f, 1e-4f);
    EXPECT_NEAR(a->state("Idle")->weight, 0.5f, 1e-4f);
    // Walk at 0.1 s has the leg at 30 - 12 = 18 degrees; Idle does not move it, so half the weight
    // gives 9.
    EXPECT_NEAR(legL(), 0.5f * (30 - 120 * 0.1f), 2e-2f);
    step(4, kDt);
    EXPECT_NEAR(a->state("Walk")->weight, 1, 1e-4f);
    EXPECT_FALSE(a->state("Idle")->enabled);
}

struct FreezeCase {
    float timeScale;
    float speed;
};

TEST_F(AnimatorTest, TimeScaleZeroOrSpeedZeroFreezes) {
    // The first case stops the global clock, the second only this animator's own speed; either
    // must hold both the clip time and the pose.
    for (const FreezeCase c : {FreezeCase{0, 1}, FreezeCase{1, 0}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + ", speed " + std::to_string(c.speed));
        model = BipedModel::build("Frozen");
        Animator* a = walker();
        a->SetBool("Walk", true);
        // Longer than the 0.2 s fade, so Walk alone poses the leg when the freeze begins.
        seconds(0.5f);
        const float t = a->state("Walk")->time;
        const glm::quat leg = model.legL->transform().localRotation();
        Time::timeScale = c.timeScale;
        a->speed = c.speed;
        seconds(0.5f);
        EXPECT_FLOAT_EQ(a->state("Walk")->time, t);
        EXPECT_EQ(model.legL->transform().localRotation(), leg);
        // The time scale is shared: left at 0, it would also freeze the next case while it is
        // getting into Walk.
        Time::timeScale = 1;
        a->speed = 1;
        step(1, kDt);
        // Moving again shows the clip was held in place and had not ended.
        EXPECT_NE(model.legL->transform().localRotation(), leg);
    }
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterIsIgnoredAndSaidOnce) {
    Animator* a = walker();
    const size_t mark = Log::lineCount();
    // "Run" is a state of this controller but not a parameter, while "anim" exists as an int, so
    // the two calls fail for different reasons.
    a->SetBool("Run", true);
    a->SetBool("Run", true);
    a->SetBool("anim", true);
    seconds(0.2f);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_FALSE(a->GetBool("Run"));
    EXPECT_EQ(a->GetInteger("anim"), 0);
    // One line covers both SetBool calls and the GetBool above.
    EXPECT_EQ(test::loggedSince(mark, {"'Run'"}).size(), 1u);
    EXPECT_EQ(test::loggedSince(mark, {"'anim'", "another type"}).size(), 1u);
}

TEST_F(AnimatorTest, MissingControllerLeavesModelAlone) {
    const size_t mark = Log::lineCount();
    Animator* a = walker("no_such_controller");
    seconds(0.5f);
    // Without a controller, setting parameters must have no effect and add no second report of the
    // missing file.
    a->SetBool("Walk", true);
    a->SetTrigger("Bite");
    seconds(0.5f);
    EXPECT_EQ(test::loggedSince(mark, {"controllers/no_such_controller.json"}).size(), 1u);
    // With no controller there is no state, so the name is empty and looking one up gives null.
    EXPECT_EQ(a->currentState(), "");
    EXPECT_FALSE(a->GetBool("Walk"));
    EXPECT_EQ(a->state("Walk"), nullptr);
    EXPECT_EQ(model.legL->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(AnimatorTest, StateWithClipMissingFromClipSetIsReportedOthersPlay) {
    test::TempAssets assets;
    // The leg swings from 0 to 40 degrees in 0.5 s and back by 1 s, and the set has no "fly" clip
    // for the controller's second state.
    assets.write("anims/tiny.json", R"({"clips": [{"name": "swing", "wrap": "loop", "length": 1,
        "tracks": [{"path": "LegL", "rot": [[0, [0, 0, 0]], [0.5, [40, 0, 0]], [1, [0, 0, 0]]]}]}]})");
    assets.write("anims/controllers/tiny.json", R"({"clipSet": "tiny",
        "parameters": [{"name": "Fly", "type": "bool"}],
        "states": [{"name": "Swing", "clip": "swing"}, {"name": "Fly", "clip": "fly"}],
        "transitions": [{"from": "Swing", "to": "Fly", "duration": 0, "conditions": [{"param": "Fly", "mode": "if"}]}]})");
    const size_t mark = Log::lineCount();
    Animator* a = walker("tiny");
    step(1, kDt);
    // Reported on the first step, while Swing is still current, so the gap is found before Fly is
    // ever entered.
    EXPECT_EQ(test::loggedSince(mark, {"'Fly'", "'fly'", "'tiny'"}).size(), 1u);
    EXPECT_EQ(a->currentState(), "Swing") << "the first state is the default";
    step(9, kDt);
    // Ten steps in all make 0.25 s, halfway to the 40 degrees.
    EXPECT_NEAR(legL(), 20, 2e-2f);
    a->SetBool("Fly", true);
    // The transition has a duration of 0, so one step leaves nothing of Swing in the pose and the
    // leg can be compared exactly with its rest.
    step(1, kDt);
    EXPECT_EQ(a->currentState(), "Fly");
    EXPECT_EQ(model.legL->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "a state without a clip rests";
}

// A controller document with one mistake, and the pieces of text its error message must contain,
// in any order.
struct BadController {
    std::string doc;
    std::vector<std::string> mentions;
};

TEST_F(AnimatorTest, BadControllersNamePlaceAndField) {
    const std::string states = R"("states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"}])";
    const std::string params = R"("parameters": [{"name": "Walk", "type": "bool"}, {"name": "anim", "type": "int"}])";
    // Wraps a transition in parameters and states that are valid, so the error can only come from
    // the transition itself.
    auto doc = [&](const std::string& transitions) {
        return "{" + params + ", " + states + ", \"transitions\": [" + transitions + "]}";
    };
    const BadController cases[] = {
        {"{\"states\": [", {"not valid JSON"}},
        {R"({"parameters": []})", {"missing 'states'"}},
        {R"({"states": [{"name": "Idle", "clip": "idle"}, {"name": "Idle", "clip": "walk"}]})",
         {"state 1 'Idle'", "twice"}},
        {R"({"states": [{"name": "Idle"}]})", {"state 0 'Idle'", "missing 'clip'"}},
        {R"({"default": "Sleep", "states": [{"name": "Idle", "clip": "idle"}]})", {"default", "no state 'Sleep'"}},
        {R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "Idle", "clip": "idle"}]})",
         {"parameter 0 'x'", "unknown type 'float'"}},
        {doc(R"({"from": "Idle", "to": "Walk", "conditions": [{"param": "Run", "mode": "if"}]})"),
         {"transition 0 (Idle -> Walk)", "no parameter 'Run'"}},
        {doc(R"({"from": "Idle", "to": "Fly", "conditions": [{"param": "Walk", "mode": "if"}]})"),
         {"transition 0", "no state 'Fly'"}},
        {doc(R"({"from": "Idle", "to": "Walk", "conditions": [{"param": "Walk", "mode": "equals", "value": 1}]})"),
         {"(Idle -> Walk)", "bool parameter 'Walk'"}},
        {doc(R"({"from": "Idle", "to": "Walk", "conditions": [{"param": "anim", "mode": "if"}]})"),
         {"(Idle -> Walk)", "int parameter 'anim'"}},
        {doc(R"({"from": "Idle", "to": "Walk", "conditions": [{"param": "anim", "mode": "greater"}]})"),
         {"(Idle -> Walk) condition 0", "missing 'value'"}},
        {doc(R"({"from": "Idle", "to": "Walk", "conditions": [{"param": "anim", "mode": "above", "value": 1}]})"),
         {"(Idle -> Walk) condition 0", "unknown mode 'above'"}},
        {doc(R"({"from": "Idle", "to": "Walk"})"), {"(Idle -> Walk)", "needs conditions or an exitTime"}},
        {doc(R"({"from": "any", "to": "Walk", "exitTime": 1})"), {"(any -> Walk)", "needs conditions"}},
        {doc(R"({"from": "Idle", "to": "Walk", "exitTime": 1, "blend": 2})"),
         {"transition 0", "unknown field 'blend'"}},
    };
    for (const BadController& c : cases) {
        SCOPED_TRACE(c.doc);
        std::string error;
        EXPECT_EQ(AnimatorController::parse(c.doc, "crowd.json", error), nullptr);
        // A search limited to position 0 tests for a prefix: the message has to open with the file
        // name given to parse.
        EXPECT_EQ(error.rfind("crowd.json", 0), 0u) << error;
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    }
}

TEST_F(AnimatorTest, RegisteredFieldsAndMethodsByName) {
    Animator* a = nullptr;
    {
        // As the controller has to be known before the component awakens, awakening is put off
        // until both fields are set by name.
        DeferAwake defer;
        a = static_cast<Animator*>(model.root->AddComponent("Animator"));
        ASSERT_TRUE(a);
        a->classInfo()->field("controller")->set(*a, "example_walker", nullptr);
        a->classInfo()->field("speed")->set(*a, 2.0, nullptr);
    }
    world().awaken(model.root);
    // Awakening alone has to enter the default state; no step has run yet.
    EXPECT_EQ(a->classInfo()->field("currentState")->get(*a), "Idle");
    EXPECT_TRUE(Registry::call(*a, "SetTrigger", "Bite"));
    step(1, kDt);
    EXPECT_EQ(a->currentState(), "Bite");
    seconds(0.3f);  // at speed 2 the 0.5 s bite is done in 0.25 s
    EXPECT_EQ(a->currentState(), "Idle");
    // Set and reset with no step in between: a trigger is acted on only when the animator updates,
    // so Bite must not start.
    EXPECT_TRUE(Registry::call(*a, "SetTrigger", "Bite"));
    EXPECT_TRUE(Registry::call(*a, "ResetTrigger", "Bite"));
    step(2, kDt);
    EXPECT_EQ(a->currentState(), "Idle");
}

}  // namespace
