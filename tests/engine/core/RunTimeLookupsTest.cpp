// What the scene-wide lookups answer while objects and components come and go at run time:
// the main camera and the first component of a class, asked again after each change, frames
// stepped in between or not.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// An empty class and one derived from it, so a lookup by Marker can be shown to find a
// SpecialMarker too.
class Marker : public Component {};
class SpecialMarker : public Marker {};

struct Change {
    const char* what;
    std::function<void()> make;
    const char* expected;  // the object whose component the lookup finds; "" for none
    bool stepAfter;        // a frame between the change and the question
};

class RunTimeLookupsTest : public test::EngineFixture {
protected:
    GameObject* add(const std::string& name) { return world().createObject(name); }
    // Also called for objects that are switched off, so findPath has to return inactive ones or
    // the calls on its result would go through null.
    GameObject* named(const std::string& name) { return world().findPath(name); }
    // A null component becomes "", the text a row uses for none, so one comparison covers found
    // and not found.
    static std::string nameOf(const Component* c) { return c ? c->gameObject()->name : ""; }

    // The rows tell one continuous story: nothing is reset in between, so an expected name depends
    // on the rows above it, and moving or inserting one can change the answers below.
    void run(const std::vector<Change>& changes, const std::function<const Component*()>& ask) {
        EXPECT_EQ(nameOf(ask()), "") << "before anything";
        for (const Change& c : changes) {
            c.make();
            // Rows that call Destroy step a frame before asking; the destroyImmediate rows ask at
            // once.
            if (c.stepAfter) step();
            EXPECT_EQ(nameOf(ask()), c.expected) << "after: " << c.what;
            // Nothing changes before the repeat, so asking must not itself alter the answer.
            EXPECT_EQ(nameOf(ask()), c.expected) << "asked again after: " << c.what;
        }
    }
};

// Among usable tagged cameras the earliest made wins, not the latest enabled: A takes over from B
// again once it is back on. Plain was made before both but counts only from the moment it is
// tagged, and then it comes before B.
TEST_F(RunTimeLookupsTest, TheMainCameraFollowsCamerasAddedSwitchedAndDestroyed) {
    auto tagged = [this](const char* name) {
        GameObject* o = add(name);
        o->tag = "MainCamera";
        o->AddComponent<Camera>();
    };
    auto cam = [this](const char* name) { return named(name)->GetComponent<Camera>(); };
    run(
        {
            {"an untagged camera", [&] { add("Plain")->AddComponent<Camera>(); }, "", false},
            {"a tagged camera", [&] { tagged("A"); }, "A", false},
            {"a second one", [&] { tagged("B"); }, "A", true},
            {"the first disabled", [&] { cam("A")->setEnabled(false); }, "B", false},
            {"the first enabled again", [&] { cam("A")->setEnabled(true); }, "A", true},
            {"the first's object switched off", [&] { named("A")->SetActive(false); }, "B", false},
            {"and on again", [&] { named("A")->SetActive(true); }, "A", false},
            {"the first's tag taken away", [&] { named("A")->tag = "Untagged"; }, "B", true},
            {"the plain one tagged", [&] { named("Plain")->tag = "MainCamera"; }, "Plain", false},
            {"the plain one destroyed", [&] { Destroy(named("Plain")); }, "B", true},
            {"the second's camera destroyed", [&] { Destroy(cam("B")); }, "", true},
            {"a new camera on the second", [&] { named("B")->AddComponent<Camera>(); }, "B", false},
            {"the second destroyed now", [&] { world().destroyImmediate(named("B")); }, "", false},
        },
        [] { return Camera::main(); });
}

// Unlike the camera lookup, a disabled component still counts here: One stays the answer after its
// Marker is disabled, and only switching its object off moves the answer to Two.
TEST_F(RunTimeLookupsTest, TheFirstComponentOfAClassFollowsWhatComesAndGoes) {
    run(
        {
            {"one added", [&] { add("One")->AddComponent<Marker>(); }, "One", false},
            {"a later one of a subclass", [&] { add("Two")->AddComponent<SpecialMarker>(); }, "One", true},
            {"the first disabled", [&] { named("One")->GetComponent<Marker>()->setEnabled(false); }, "One", false},
            {"the first's object switched off", [&] { named("One")->SetActive(false); }, "Two", false},
            {"and on again", [&] { named("One")->SetActive(true); }, "One", true},
            {"the first's component destroyed", [&] { Destroy(named("One")->GetComponent<Marker>()); }, "Two", true},
            {"one added under an inactive parent",
             [&] {
                 GameObject* p = add("Parent");
                 // Switched off before the child exists, so the Marker joins an inactive branch
                 // and must still be found later, once the parent is on and Two is gone.
                 p->SetActive(false);
                 world().createObject("Child", p)->AddComponent<Marker>();
             },
             "Two", false},
            {"the parent switched on", [&] { named("Parent")->SetActive(true); }, "Two", false},
            {"the second destroyed", [&] { world().destroyImmediate(named("Two")); }, "Child", false},
            {"the child destroyed", [&] { Destroy(named("Parent/Child")); }, "", true},
        },
        [this] { return world().findObjectOfType<Marker>(); });
}

}  // namespace
