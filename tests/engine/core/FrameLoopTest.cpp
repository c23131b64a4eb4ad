// The frame loop: hook order, time scale, delayed calls, routines, messages and scene loads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Drives a World frame by frame and checks what its components were told and when. Recorder hooks
// append their label and hook name to this list, and Waiter notes the scaled time whenever its
// routine goes on. The tests create objects, advance time with step or stepSeconds, and then
// compare the lists or the hit counts. Both lists are shared by the whole file, so the fixture
// empties them before each test.
std::vector<std::string> calls;

class Recorder : public Component {
public:
    std::string label = "r";
    int hits = 0;
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
    void Update() override { calls.push_back(label + ".Update"); }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void OnGUI() override { calls.push_back(label + ".OnGUI"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
    void Hit() {
        ++hits;
        calls.push_back(label + ".Hit");
    }
    void Add(int n) { hits += n; }
    // Registers the names under which Invoke and SendMessage reach these methods; the tests pass
    // them as strings.
    static void Reflect(ClassBuilder<Recorder>& c) {
        c.field("label", &Recorder::label);
        c.method("Hit", &Recorder::Hit);
        c.method("Add", &Recorder::Add);
    }
};

// Shares the method name "Hit" with Recorder but has no "Add", so a message can reach both classes
// or just one.
class Other : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    static void Reflect(ClassBuilder<Other>& c) { c.method("Hit", &Other::Hit); }
};

// One entry per stretch of Waiter's routine: its size tells how many waits are over, and its
// values how long they took.
std::vector<float> resumedAt;

class Waiter : public Component {
public:
    void Start() override { StartCoroutine(run()); }
    Routine run() {
        resumedAt.push_back(Time::time);
        co_await NextFrame{};
        resumedAt.push_back(Time::time);
        co_await WaitForSeconds{1.0f};
        resumedAt.push_back(Time::time);
    }
    static void Reflect(ClassBuilder<Waiter>&) {}
};

class FrameLoopTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The base fixture is set up before any component class is registered.
        EngineFixture::SetUp();
        registerComponent<Recorder>("Recorder");
        registerComponent<Other>("Other");
        registerComponent<Waiter>("Waiter");
        calls.clear();
        resumedAt.clear();
    }
    Recorder* make(const std::string& label) {
        GameObject* o = world().createObject(label);
        auto* r = o->AddComponent<Recorder>();
        r->label = label;
        // Drops the "r.Awake" and "r.OnEnable" that AddComponent has just caused. Start is still
        // to come, in the first step.
        calls.clear();
        return r;
    }
};

TEST_F(FrameLoopTest, HooksRunInFrameOrder) {
    GameObject* o = world().createObject("a");
    o->AddComponent<Recorder>()->label = "a";
    // Awake and OnEnable run at once with the label still at its default.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    // 0.02 s is exactly one fixed step, so FixedUpdate appears once.
    step(1, 0.02f);
    // OnGUI runs a layout and a repaint pass each frame (plus one per input event).
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI", "a.OnGUI"}));
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsScaledTimeOnly) {
    Recorder* r = make("a");
    r->Invoke("Hit", 0.1f);
    step(1);
    Time::timeScale = 0;
    calls.clear();
    // With time stopped, 60 frames add a second to the unscaled clock alone. With the frame before
    // them that is 61/60 s, while scaled time stays at 1/60 s.
    step(60);
    int fixed = 0;
    for (auto& c : calls) fixed += c == "a.FixedUpdate";
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(r->hits, 0) << "delayed call ran while time stood still";
    EXPECT_NEAR(Time::unscaledTime, 61.0f / 60.0f, 1e-4);
    EXPECT_NEAR(Time::time, 1.0f / 60.0f, 1e-6);
    Time::timeScale = 1;
    // Seven scaled frames in all are about 0.117 s, just past the 0.1 s delay.
    step(6);
    EXPECT_EQ(r->hits, 1);
}

TEST_F(FrameLoopTest, FixedStepsFollowScaledTime) {
    make("a");
    step(1, 0.1f);  // five steps of 0.02 s
    int fixed = 0;
    for (auto& c : calls) fixed += c == "a.FixedUpdate";
    EXPECT_EQ(fixed, 5);
}

TEST_F(FrameLoopTest, DelayedCallDroppedWhenComponentDestroyed) {
    Recorder* r = make("a");
    r->Invoke("Hit", 0.5f);
    world().destroy(r->gameObject());
    // One second goes well past the 0.5 s delay, so a call that survived its component would have
    // shown up.
    step(60);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Hit"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.OnDestroy"), 1);
}

// A call that falls due while its object (or one above it) is inactive is dropped, not kept
// for when the object comes back.
TEST_F(FrameLoopTest, DelayedCallDroppedWhenItsObjectIsInactiveWhenDue) {
    for (const bool parentGoes : {false, true}) {
        SCOPED_TRACE(parentGoes ? "parent inactive" : "object inactive");
        GameObject* parent = world().createObject("parent");
        Recorder* r = make("a");
        r->gameObject()->transform().setParent(&parent->transform(), false);
        GameObject* goes = parentGoes ? parent : r->gameObject();
        r->Invoke("Hit", 0.5f);
        // The call is made while the object is still active. What counts is the state when it
        // falls due, half a second into the next wait.
        goes->SetActive(false);
        stepSeconds(1.0f);
        EXPECT_EQ(r->hits, 0) << "ran on an inactive object";
        goes->SetActive(true);
        // The first wait shows the call did not run while inactive, this one that it was not
        // merely put off.
        stepSeconds(1.0f);
        EXPECT_EQ(r->hits, 0) << "kept until the object came back";
        r->Invoke("Hit", 0.5f);
        stepSeconds(1.0f);
        EXPECT_EQ(r->hits, 1) << "an active object's call runs";
        world().destroy(parent);
        // Lets the destroy finish before the second pass builds objects with the same names.
        step();
    }
}

TEST_F(FrameLoopTest, DelayedCallsRunInDueOrderInScaledTime) {
    Recorder* a = make("a");
    // The later call is made first, so running them in the order made would leave no hit at about
    // 0.54 s. The checks fall near 0.49, 0.54 and 1.04 s.
    a->Invoke("Hit", 1.0f);
    a->Invoke("Hit", 0.5f);
    EXPECT_TRUE(a->IsInvoking("Hit"));
    stepSeconds(0.49f);
    EXPECT_EQ(a->hits, 0);
    stepSeconds(0.05f);
    EXPECT_EQ(a->hits, 1);
    stepSeconds(0.5f);
    EXPECT_EQ(a->hits, 2);
    EXPECT_FALSE(a->IsInvoking("Hit"));
}

TEST_F(FrameLoopTest, RoutinesWaitForFramesAndScaledSeconds) {
    world().createObject("w")->AddComponent<Waiter>();
    step(1);  // Start runs the routine to its first wait
    ASSERT_EQ(resumedAt.size(), 1u);
    step(1);
    ASSERT_EQ(resumedAt.size(), 2u);
    Time::timeScale = 0;
    // 120 frames are two unscaled seconds, twice the wait, so a wait on real time would have ended
    // here.
    step(120);
    EXPECT_EQ(resumedAt.size(), 2u) << "scaled wait must stand still at time scale 0";
    Time::timeScale = 1;
    // 0.95 s falls short of the one-second wait and the 0.1 s below passes it. Checking both sides
    // catches a wait that ends early as well as one that never ends.
    stepSeconds(0.95f);
    EXPECT_EQ(resumedAt.size(), 2u);
    stepSeconds(0.1f);
    ASSERT_EQ(resumedAt.size(), 3u);
    EXPECT_GE(resumedAt[2] - resumedAt[1], 1.0f);
}

TEST_F(FrameLoopTest, RoutineDroppedWithItsObject) {
    GameObject* o = world().createObject("w");
    o->AddComponent<Waiter>();
    // Two frames bring the routine into its one-second wait. The two seconds after the destroy
    // would be enough to add a third entry.
    step(2);
    world().destroy(o);
    stepSeconds(2);
    EXPECT_EQ(resumedAt.size(), 2u);
}

TEST_F(FrameLoopTest, MessageReachesEveryComponentThatHasTheMethod) {
    GameObject* o = world().createObject("GameManager");
    auto* r1 = o->AddComponent<Recorder>();
    auto* r2 = o->AddComponent<Recorder>();
    auto* other = o->AddComponent<Other>();
    r2->setEnabled(false);  // messages reach disabled components too
    // The result is the number of components that had the method: two Recorders and one Other.
    EXPECT_EQ(o->SendMessage("Hit"), 3);
    EXPECT_EQ(r1->hits + r2->hits + other->hits, 3);
    EXPECT_EQ(o->SendMessage("Add", 5), 2);
    // One from "Hit" plus five from "Add".
    EXPECT_EQ(r1->hits, 6);
    EXPECT_EQ(o->SendMessage("NoSuchMethod"), 0);
}

TEST_F(FrameLoopTest, InactiveObjectsGetNoUpdatesUntilActivated) {
    Recorder* r = make("a");
    // No frame has run yet, so Start is still owed. It is held back while the object is inactive
    // and comes after OnEnable once the object returns.
    r->gameObject()->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable"}));
    calls.clear();
    step(3);
    EXPECT_TRUE(calls.empty());
    r->gameObject()->SetActive(true);
    step(1);
    EXPECT_EQ(calls.front(), "a.OnEnable");
    EXPECT_EQ(calls[1], "a.Start");
}

TEST_F(FrameLoopTest, FindByNamePathAndTag) {
    GameObject* hud = world().createObject("HUD");
    GameObject* score = world().createObject("Score", hud);
    score->tag = "Label";
    EXPECT_EQ(world().find("Score"), score);
    EXPECT_EQ(world().find("HUD/Score"), score);
    EXPECT_EQ(world().findWithTag("Label"), score);
    // Score itself stays switched on, but its inactive parent is enough to hide it from find. The
    // full path through findPath still reaches it.
    hud->SetActive(false);
    EXPECT_EQ(world().find("Score"), nullptr) << "find skips inactive objects";
    EXPECT_EQ(world().findPath("HUD/Score"), score);
}

TEST_F(FrameLoopTest, RefsTurnNullWhenTargetDestroyed) {
    GameObject* o = world().createObject("gone");
    Ref<GameObject> ref = o;
    EXPECT_TRUE(ref);
    world().destroy(o);
    // The reference is checked after a frame has passed, once the destroy has been carried out.
    step(1);
    EXPECT_FALSE(ref);
}

}  // namespace
