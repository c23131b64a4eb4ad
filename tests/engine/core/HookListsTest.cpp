// The lists the frame walks for Update, FixedUpdate, LateUpdate and OnGUI: the order hooks run
// in (objects as created, each object's components as added), what happens when the hook that
// walks a list changes it, the cached active state, and which classes are walked at all.
#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

std::vector<std::string> calls;

class Ticker : public Component {
public:
    std::string label;
    // Runs once, in this component's next Update.
    std::function<void()> onUpdate;
    ~Ticker() override { calls.push_back(label + ".freed"); }
    void Update() override {
        calls.push_back(label + ".Update");
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void OnGUI() override { calls.push_back(label + ".OnGUI"); }
};

// Has none of the walked hooks; its subclass has Update through it.
class Quiet : public Component {};
class LoudThroughQuiet : public Quiet {
public:
    void Update() override { calls.push_back("loud.Update"); }
};

Ticker* add(GameObject* o, const std::string& label) {
    auto* t = o->AddComponent<Ticker>();
    t->label = label;
    return t;
}
Ticker* make(const std::string& label, GameObject* parent = nullptr) {
    return add(World::current().createObject(label, parent), label);
}

// Makes an object with a Quiet in its first LateUpdate: awake, but not started before OnGUI.
class SpawnsQuietLate : public Component {
public:
    Component* spawned = nullptr;
    void LateUpdate() override {
        if (!spawned) spawned = World::current().createObject("late")->AddComponent<Quiet>();
    }
};

class HookListsTest : public test::EngineFixture {
protected:
    // The labels that got `hook` in one frame (started components only, one fixed step).
    std::vector<std::string> frame(const std::string& hook = "Update") {
        calls.clear();
        step(1, 0.02f);
        std::vector<std::string> got;
        for (const std::string& c : calls) {
            const size_t dot = c.find('.');
            if (c.substr(dot + 1) == hook) got.push_back(c.substr(0, dot));
        }
        return got;
    }
    using Names = std::vector<std::string>;
};

TEST_F(HookListsTest, EveryHookRunsInCreationOrderThenComponentOrder) {
    Ticker* a = make("a");
    GameObject* b = world().createObject("b");
    add(b, "b1");
    make("c");
    // Added later to the first object: still with it, before b and c.
    add(a->gameObject(), "a2");
    // Created last under the first object: last, though it hangs under a.
    make("child", a->gameObject());
    add(b, "b2");
    // A move in the tree does not move a component in the walk.
    world().createObject("d")->transform().setParent(&b->transform());
    b->transform().setParent(nullptr);
    step(1);
    const Names order{"a", "a2", "b1", "b2", "c", "child"};
    for (const char* hook : {"FixedUpdate", "Update", "LateUpdate"}) EXPECT_EQ(frame(hook), order) << hook;
    Names twice = order;  // a layout and a repaint pass
    twice.insert(twice.end(), order.begin(), order.end());
    EXPECT_EQ(frame("OnGUI"), twice);
}

struct Change {
    const char* what;
    // Done by "b" in its Update; gets the three components a, b, c (made in that order).
    std::function<void(Ticker* a, Ticker* b, Ticker* c)> act;
    std::vector<std::string> thisFrame;
    std::vector<std::string> nextFrame;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class ChangesDuringTheWalk : public HookListsTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangesDuringTheWalk, NothingIsSkippedDoubledOrCalledAfterItLeft) {
    const Change& change = GetParam();
    Ticker* a = make("a");
    Ticker* b = make("b");
    Ticker* c = make("c");
    step(1);
    if (std::string(change.what) == "re-enables an earlier one") {
        a->setEnabled(false);
        step(1);
    }
    b->onUpdate = [&] { change.act(a, b, c); };
    EXPECT_EQ(frame(), change.thisFrame) << change.what;
    EXPECT_EQ(frame(), change.nextFrame) << change.what;
}

INSTANTIATE_TEST_SUITE_P(
    HookLists, ChangesDuringTheWalk,
    ::testing::Values(
        Change{"destroys an earlier one",
               [](Ticker* a, Ticker*, Ticker*) { World::current().destroyImmediate(a->gameObject()); },
               {"a", "b", "c"},
               {"b", "c"}},
        Change{"destroys a later one",
               [](Ticker*, Ticker*, Ticker* c) { World::current().destroyImmediate(c->gameObject()); },
               {"a", "b"},
               {"a", "b"}},
        Change{"destroys itself",
               [](Ticker*, Ticker* b, Ticker*) { World::current().destroyImmediate(b->gameObject()); },
               {"a", "b", "c"},
               {"a", "c"}},
        Change{
            "disables a later one", [](Ticker*, Ticker*, Ticker* c) { c->setEnabled(false); }, {"a", "b"}, {"a", "b"}},
        Change{"deactivates a later one's object",
               [](Ticker*, Ticker*, Ticker* c) { c->gameObject()->SetActive(false); },
               {"a", "b"},
               {"a", "b"}},
        Change{"re-enables an earlier one",
               [](Ticker* a, Ticker*, Ticker*) { a->setEnabled(true); },
               {"b", "c"},
               {"a", "b", "c"}},
        Change{"adds one to an earlier object",
               [](Ticker* a, Ticker*, Ticker*) { add(a->gameObject(), "a2"); },
               {"a", "b", "c"},
               {"a", "a2", "b", "c"}},
        Change{
            "adds a new object", [](Ticker*, Ticker*, Ticker*) { make("d"); }, {"a", "b", "c"}, {"a", "b", "c", "d"}},
        Change{"moves an earlier one under a later one",
               [](Ticker* a, Ticker*, Ticker* c) { a->transform()->setParent(c->transform()); },
               {"a", "b", "c"},
               {"a", "b", "c"}}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST_F(HookListsTest, ASceneReplacedDuringTheWalkIsFreedOnlyWhenTheFrameEnds) {
    Ticker* kept = make("kept");
    world().dontDestroyOnLoad(kept->gameObject());
    Ticker* b = make("b");
    make("c");
    step(1);
    b->onUpdate = [&] { world().unloadSceneExcept({}); };
    calls.clear();
    step(1);
    // c, destroyed by the load, is passed over but still stands until the walk is over.
    const Names expected{"kept.Update", "b.Update", "kept.LateUpdate", "kept.OnGUI",
                         "kept.OnGUI",  "b.freed",  "c.freed"};
    Names got;
    for (const std::string& c : calls)
        if (c.find("FixedUpdate") == std::string::npos) got.push_back(c);
    EXPECT_EQ(got, expected);
}

TEST_F(HookListsTest, TheActiveStateFollowsActivationAndMovesInTheTree) {
    GameObject* root = world().createObject("root");
    GameObject* mid = world().createObject("mid", root);
    GameObject* leaf = world().createObject("leaf", mid);
    GameObject* other = world().createObject("other");
    add(leaf, "leaf");
    auto chainActive = [](const GameObject* o) {
        for (; o; o = o->parent())
            if (!o->activeSelf()) return false;
        return true;
    };
    struct Move {
        const char* what;
        std::function<void()> act;
        bool leafActive;
    };
    const std::vector<Move> moves{
        {"root off", [&] { root->SetActive(false); }, false},
        {"leaf off under an inactive root", [&] { leaf->SetActive(false); }, false},
        {"root on, leaf still off", [&] { root->SetActive(true); }, false},
        {"leaf on", [&] { leaf->SetActive(true); }, true},
        {"other off", [&] { other->SetActive(false); }, true},
        {"mid moved under inactive other", [&] { mid->transform().setParent(&other->transform()); }, false},
        {"other on", [&] { other->SetActive(true); }, true},
        {"mid off", [&] { mid->SetActive(false); }, false},
        {"leaf moved to the top", [&] { leaf->transform().setParent(nullptr); }, true},
        {"leaf created under an inactive parent",
         [&] {
             GameObject* fresh = world().createObject("fresh", mid);
             EXPECT_FALSE(fresh->activeInHierarchy());
         },
         true},
    };
    for (const Move& m : moves) {
        m.act();
        for (GameObject* o : {root, mid, leaf, other})
            EXPECT_EQ(o->activeInHierarchy(), chainActive(o)) << m.what << ": " << o->name;
        EXPECT_EQ(leaf->activeInHierarchy(), m.leafActive) << m.what;
        EXPECT_EQ(frame(), m.leafActive ? Names{"leaf"} : Names{}) << m.what;
    }
}

TEST_F(HookListsTest, OnlyClassesWithAHookAreWalkedForIt) {
    world().createObject("quiet")->AddComponent<Quiet>();
    world().createObject("loud")->AddComponent<LoudThroughQuiet>();
    Ticker* t = make("t");
    step(2);
    auto has = [&](World::Hook h, const Component* c) {
        const auto& l = world().componentsWith(h);
        return std::find(l.begin(), l.end(), c) != l.end();
    };
    const Component* quiet = world().find("quiet")->components().front().get();
    const Component* loud = world().find("loud")->components().front().get();
    EXPECT_FALSE(has(World::Hook::Update, quiet));
    EXPECT_TRUE(has(World::Hook::Update, loud));
    EXPECT_FALSE(has(World::Hook::LateUpdate, loud));
    for (World::Hook h : {World::Hook::Update, World::Hook::FixedUpdate, World::Hook::LateUpdate, World::Hook::OnGUI})
        EXPECT_TRUE(has(h, t));
    // Another of a class known to lack the hook never joins; one that has it still does.
    const Component* quiet2 = world().createObject("quiet2")->AddComponent<Quiet>();
    EXPECT_FALSE(has(World::Hook::Update, quiet2));
    calls.clear();
    step(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "loud.Update"), 1);
}

TEST_F(HookListsTest, AClassFoundWithoutAHookLeavesNoneOfItsComponentsBehind) {
    world().createObject("quiet")->AddComponent<Quiet>();
    auto* spawner = world().createObject("spawner")->AddComponent<SpawnsQuietLate>();
    // The first Quiet's hooks show its class has none, while the one made in LateUpdate is
    // still waiting in the OnGUI list for its Start.
    step(1);
    Component* waiting = spawner->spawned;
    ASSERT_NE(waiting, nullptr);
    // Another list joining makes every component's kinds be looked at again.
    ComponentList everything([](const Component&) { return true; }, {});
    world().addList(&everything);
    world().destroyImmediate(waiting->gameObject());
    for (World::Hook h : {World::Hook::Update, World::Hook::FixedUpdate, World::Hook::LateUpdate, World::Hook::OnGUI}) {
        const auto& l = world().componentsWith(h);
        EXPECT_EQ(std::find(l.begin(), l.end(), waiting), l.end()) << "hook " << static_cast<int>(h);
    }
    EXPECT_EQ(std::find(everything.items().begin(), everything.items().end(), waiting), everything.items().end());
    world().removeList(&everything);
    step(1);
}

}  // namespace
