// The content of the real level scenes "level1" and "level2": enough targets of each kind for
// every level the scene serves, all within walking reach of the start, the trigger volumes and
// walkers, the five dinosaurs with their clips and camera point, and the follow camera.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Controller.h"
#include "game/level/GameManager.h"
#include "game/level/SmooothCamera.h"
#include "game/level/TimeManager.h"
#include "game/level/TriggeredWalker.h"
#include "game/level/WaypointWalker.h"
#include "game/progress/FrontEndChoices.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// One run of the whole suite, since each TEST_P below runs once per SceneCase.
struct SceneCase {
    const char* scene;
    bool oddLevels;  // level1 plays the odd levels, level2 the even ones
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so failures show
// "level1" rather than the raw bytes of the struct.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

// The order matters: kKindNames, the props table and the short_ counters are all indexed by these
// values, and KindCount sizes them. A new kind goes before KindCount and needs a name, a case in
// targetOf and a tag in kindOfTag.
enum Kind { Trees, Signs, People, Cars, KindCount };
const char* const kKindNames[KindCount] = {"trees", "PoleMe props", "people", "cars"};

// The default branch stands for Cars, so an unhandled new kind would silently be checked against
// the car target.
int targetOf(const GameManager::Targets& t, int kind) {
    switch (kind) {
        case Trees:
            return t.trees;
        case Signs:
            return t.poles;
        case People:
            return t.people;
        default:
            return t.cars;
    }
}

// Level 1 gives 1 % 2 == 1, which equals oddLevels for "level1", so that scene gets the eight
// levels 1, 3 ... 15 and "level2" gets the seven levels 2, 4 ... 14.
std::vector<int> levelsOf(const SceneCase& c) {
    std::vector<int> out;
    for (int level = 1; level <= 15; ++level)
        if ((level % 2 == 1) == c.oddLevels) out.push_back(level);
    return out;
}

// A prop the dinosaur can score on: tagged for one of the four kinds, with a solid collider
// on the tagged object itself (contacts report the collider's owner).
int kindOfTag(const std::string& tag) {
    if (tag == "Tree") return Trees;
    if (tag == "PoleMe") return Signs;
    if (tag == "Enemy") return People;
    // Two tags share the car target, so props of either kind add up in targets(Cars).
    if (tag == "ParkingCars" || tag == "carhit") return Cars;
    // -1 equals no Kind, so untargeted objects drop out of targets() without a separate check.
    return -1;
}

// One collider that is not a trigger is enough, and children are not searched: a prop whose only
// collider sits on a child counts as not solid.
bool solid(const GameObject* o) {
    for (Collider* c : o->GetComponents<Collider>())
        if (!c->isTrigger) return true;
    return false;
}

// Height is dropped, so distances are measured on the ground plane; the y of the result holds the
// world z.
glm::vec2 ground(const GameObject* o) {
    const glm::vec3 p = o->transform().position();
    return {p.x, p.z};
}

class LevelContentTest : public test::EngineFixture, public ::testing::WithParamInterface<SceneCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The choice is static and outlives a scene, and one test below sets it. Clearing it
        // before the load keeps a choice made by an earlier test from deciding which dinosaur is
        // shown here.
        FrontEndChoices::SelectedCroc.clear();
        loadScene(GetParam().scene);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests need not check
        // again that the scene exists.
        ASSERT_NE(world().find("GameManager"), nullptr) << "the scene did not build";
    }

    // Collects what can be scored on right now: active in the hierarchy, tagged for the kind and
    // solid. Props that are switched off do not help a level to be won and are left out.
    std::vector<GameObject*> targets(int kind) const {
        std::vector<GameObject*> out;
        for (GameObject* o : eng::World::current().allObjects())
            if (o->activeInHierarchy() && kindOfTag(o->tag) == kind && solid(o)) out.push_back(o);
        return out;
    }
};

TEST_P(LevelContentTest, HoldsOneAndAHalfTimesTheLargestTargetOfEachKind) {
    for (int kind = 0; kind < KindCount; ++kind) {
        int largest = 0;
        for (int level : levelsOf(GetParam())) {
            GameManager::Targets t{};
            ASSERT_TRUE(GameManager::targetsFor(level, t));
            largest = std::max(largest, targetOf(t, kind));
        }
        // One and a half times the target, rounded up in integers: a largest target of 3 gives (9
        // + 1) / 2 = 5, and 4 gives 13 / 2 = 6. A kind with no target needs no props.
        const int needed = (largest * 3 + 1) / 2;
        EXPECT_GE(static_cast<int>(targets(kind).size()), needed) << kKindNames[kind];
    }
}

TEST_P(LevelContentTest, EveryLevelCanBeWonWellInsideItsTimeLimit) {
    // Greedy tour from the start: always walk to the nearest prop of a kind still short. The
    // dinosaur walks 5 units per second; turning (40 degrees per second) and steering round
    // houses are allowed for by asking the straight-line tour to take at most half the limit.
    GameObject* start = world().findPath("Croc1");
    // The start is where the scene file puts Croc1. No frame has been stepped since the load, so
    // it has not moved from there.
    ASSERT_NE(start, nullptr);
    std::vector<std::vector<glm::vec2>> props(KindCount);
    for (int kind = 0; kind < KindCount; ++kind)
        for (GameObject* o : targets(kind)) props[kind].push_back(ground(o));
    for (int level : levelsOf(GetParam())) {
        GameManager::Targets t{};
        ASSERT_TRUE(GameManager::targetsFor(level, t));
        float limit = 0;
        ASSERT_TRUE(TimeManager::limitFor(level, limit));
        std::vector<int> short_(KindCount);
        for (int kind = 0; kind < KindCount; ++kind) short_[kind] = targetOf(t, kind);
        // A fresh copy for each level, because the tour removes the props it uses and the next
        // level must start with all of them.
        auto left = props;
        glm::vec2 at = ground(start);
        float walked = 0;
        for (;;) {
            int bestKind = -1;
            size_t bestIndex = 0;
            // Larger than any distance in a town, so the first prop looked at always replaces it.
            float best = 1e9f;
            for (int kind = 0; kind < KindCount; ++kind) {
                // A kind whose target is met is no longer visited; the tour counts only the
                // walking a level really asks for.
                if (short_[kind] == 0) continue;
                for (size_t i = 0; i < left[kind].size(); ++i) {
                    const float d = glm::distance(at, left[kind][i]);
                    // The comparison is strict, so of two props equally far away the one met first
                    // wins, in the order of Kind and then of the list. This keeps the tour the
                    // same from run to run.
                    if (d < best) best = d, bestKind = kind, bestIndex = i;
                }
            }
            // Reached when every target is met, but also when the kinds still short have no props
            // left. The check of short_ after the loop tells the two apart.
            if (bestKind < 0) break;
            walked += best;
            at = left[bestKind][bestIndex];
            // Each prop can be scored once, so it leaves the list before the next search.
            left[bestKind].erase(left[bestKind].begin() + static_cast<long>(bestIndex));
            --short_[bestKind];
        }
        for (int kind = 0; kind < KindCount; ++kind) EXPECT_EQ(short_[kind], 0) << "level " << level;
        // Units divided by 5 units a second give seconds. For a limit of 60 s the tour must take
        // less than 30 s, which is less than 150 units.
        EXPECT_LT(walked / 5.0f, limit * 0.5f) << "level " << level << ": a tour of " << walked << " units";
    }
}

TEST_P(LevelContentTest, ScoringPropsCarryTheirColliderAndScript) {
    int gasTanks = 0, poles = 0;
    for (GameObject* o : world().allObjects()) {
        if (o->tag == "Enemy") {
            EXPECT_TRUE(solid(o)) << o->path();
            EXPECT_NE(o->GetComponent("Enemy"), nullptr) << o->path();
        }
        if (o->name == "Gas_Tank") {
            ++gasTanks;
            // A gas tank counts towards the tree target, since kindOfTag turns this tag into
            // Trees.
            EXPECT_EQ(o->tag, "Tree");
            EXPECT_NE(o->GetComponent("Explosion"), nullptr) << o->path();
        }
        if (o->tag == "PowerPole") {
            ++poles;
            EXPECT_NE(o->GetComponent("PowerPoleEffect"), nullptr) << o->path();
        }
        // The tags whose objects must be solid. It is wider than kindOfTag: walls, villas and
        // power poles, for example, belong to no target kind but still have to be hit.
        static const std::set<std::string> pushed = {"Objects", "PoleMe", "Fire",   "dummy", "PowerPole", "ParkingCars",
                                                     "Tree",    "Villas", "carhit", "Walls", "Enemy"};
        if (pushed.count(o->tag)) {
            EXPECT_TRUE(solid(o)) << o->path() << " is tagged " << o->tag << " but cannot be hit";
        }
        // Only the dinosaurs move by physics from the start; pushed props get their body when hit.
        if (o->GetComponent<Rigidbody>()) {
            EXPECT_EQ(o->tag, "Player") << o->path();
        }
    }
    // The checks in the loop pass when no such object exists, so the counts make sure there was at
    // least one of each to look at.
    EXPECT_GE(gasTanks, 1);
    EXPECT_GE(poles, 1);
    for (const char* effect : {"BloodParticle", "Explosion", "Magma Burst"}) {
        // If several objects share the name, the last one in the world's order is the one
        // examined.
        GameObject* o = nullptr;
        for (GameObject* c : world().allObjects())
            if (c->name == effect) o = c;
        ASSERT_NE(o, nullptr) << effect;
        ASSERT_NE(o->GetComponent<ParticleSystem>(), nullptr) << effect;
        // The effects lie ready in the scene and must not go off by themselves when the level
        // starts.
        EXPECT_FALSE(o->GetComponent<ParticleSystem>()->playOnAwake) << effect;
    }
}

TEST_P(LevelContentTest, TriggerVolumesAndWalkers) {
    for (const char* name : {"trigger1", "trigger2", "trigger3", "trigger4"}) {
        GameObject* t = world().find(name);
        ASSERT_NE(t, nullptr) << name;
        Collider* c = t->GetComponent<Collider>();
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->isTrigger) << name;
    }
    // The walkers are gathered by the name of their concrete class, so the sets at the end show
    // which kinds the scene holds and not how many of each.
    std::set<std::string> waypointClasses, triggeredClasses;
    for (WaypointWalker* w : world().findObjectsOfType<WaypointWalker>()) {
        waypointClasses.insert(w->classInfo()->name);
        // Checked first because the loop over the waypoints would pass on an empty list.
        ASSERT_FALSE(w->waypoints.empty()) << w->gameObject()->path();
        for (const auto& p : w->waypoints) EXPECT_TRUE(p) << w->gameObject()->path();
        EXPECT_GT(w->speed, 0) << w->gameObject()->path();
    }
    for (TriggeredWalker* w : world().findObjectsOfType<TriggeredWalker>()) {
        triggeredClasses.insert(w->classInfo()->name);
        EXPECT_TRUE(w->dest) << w->gameObject()->path();
        // Fatal, unlike the check of dest, because the next line goes through Child1.
        ASSERT_TRUE(w->Child1) << w->gameObject()->path();
        EXPECT_NE(w->Child1->GetComponent<Animation>(), nullptr) << w->gameObject()->path();
        EXPECT_NE(w->GetComponent<Animator>(), nullptr) << w->gameObject()->path();
    }
    // Set equality works both ways: a missing class fails, and so does an unexpected one.
    EXPECT_EQ(waypointClasses, (std::set<std::string>{"wpobstacle", "wpObstacle2", "wpObstacle3", "wpObstacle4"}));
    EXPECT_EQ(triggeredClasses, (std::set<std::string>{"charmoving", "charmoving1", "charmoving2"}));
}

TEST_P(LevelContentTest, FiveDistinctDinosaursWithClipsAndCameraPoint) {
    std::set<std::string> colours, shapes;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "Croc" + std::to_string(i);
        GameObject* dino = world().findPath(name);
        ASSERT_NE(dino, nullptr) << name;
        // All five are in the scene but switched off; a later test finds just one of them active
        // once frames have run.
        EXPECT_FALSE(dino->activeSelf()) << name << " waits for the camera";
        EXPECT_EQ(dino->tag, "Player");
        Rigidbody* body = dino->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr) << name;
        // Compared with the whole mask, since a test for any set bit would also accept a body with
        // only one axis frozen.
        EXPECT_EQ(body->constraints & FreezeRotation, FreezeRotation) << name;
        EXPECT_TRUE(solid(dino)) << name;
        Controller* controller = dino->GetComponent<Controller>();
        ASSERT_NE(controller, nullptr) << name;
        ASSERT_TRUE(controller->DinoAnim) << name;
        EXPECT_TRUE(controller->mission && controller->missionclose && controller->mission_bg) << name;
        // This tag is how the model is looked up when the death clip is played, as the last test
        // does.
        EXPECT_EQ(controller->DinoAnim->tag, "DinoDie") << name;
        Animation* anim = controller->DinoAnim->GetComponent<Animation>();
        ASSERT_NE(anim, nullptr) << name;
        for (const char* clip : {"idle", "run", "bite", "die"})
            EXPECT_NE(anim->state(clip), nullptr) << name << " " << clip;
        GameObject* look = dino->findChild("CamLookAt");
        ASSERT_NE(look, nullptr) << name;
        EXPECT_GT(look->transform().localPosition().y, 2.0f) << name << ": the camera looks at the shoulders";

        // Colour of the most parts, and the parts' shapes, tell the models apart.
        std::map<std::string, int> byColour;
        // Sorted and keeping duplicates, so the shape text does not depend on the order of the
        // parts, yet two boxes and a ball still differ from one box and two balls.
        std::multiset<std::string> kinds;
        for (MeshRenderer* m : dino->GetComponentsInChildren<MeshRenderer>(true)) {
            const glm::vec4 c = m->color;
            // Colours become text keys by truncation, 0.5 giving 127, so that parts painted alike
            // fall under one key.
            ++byColour[std::to_string(int(c.r * 255)) + "," + std::to_string(int(c.g * 255)) + "," +
                       std::to_string(int(c.b * 255))];
            kinds.insert(m->mesh);
        }
        ASSERT_FALSE(byColour.empty()) << name;
        // Takes the colour shared by the most parts. With six parts of one colour and two of
        // another the first is kept; on a tie it is the key that sorts first.
        colours.insert(std::max_element(byColour.begin(), byColour.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                       })->first);
        std::string shape;
        for (const std::string& k : kinds) shape += k + " ";
        shapes.insert(shape);
    }
    // Sets drop duplicates, so a size of 5 means that no two dinosaurs share a main colour, and
    // likewise for the shapes.
    EXPECT_EQ(colours.size(), 5u);
    EXPECT_EQ(shapes.size(), 5u);
}

TEST_P(LevelContentTest, CameraShowsTheFirstDinosaurWhenNoneWasChosen) {
    GameObject* camera = world().findWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetComponent<Camera>(), nullptr);
    SmooothCamera* follow = camera->GetComponent<SmooothCamera>();
    ASSERT_NE(follow, nullptr);
    // The dinosaurs are inactive in the freshly loaded scene, so frames must run before one is
    // shown and the camera has its target.
    step(2);
    const auto players = world().findAllWithTag("Player");
    // Five objects carry this tag, so finding one means that the other four are still switched
    // off.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->name, "Croc1");
    ASSERT_TRUE(follow->target);
    EXPECT_EQ(follow->target->path(), "Croc1/CamLookAt");
    ASSERT_NE(world().findWithTag("DinoDie"), nullptr);
    EXPECT_EQ(world().findWithTag("DinoDie")->path(), "Croc1/Model");
}

TEST_P(LevelContentTest, EachChosenDinosaurIsShownFollowedAndDiesOnItsSide) {
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "Croc" + std::to_string(i);
        // Must be set before the load, as the choice is taken up while the new scene starts.
        // SetUp's own load ran with no choice.
        FrontEndChoices::SelectedCroc = name;
        loadScene(GetParam().scene);
        step(2);
        const auto players = world().findAllWithTag("Player");
        ASSERT_EQ(players.size(), 1u) << name;
        EXPECT_EQ(players[0]->name, name);
        auto* follow = world().findWithTag("MainCamera")->GetComponent<SmooothCamera>();
        ASSERT_TRUE(follow->target) << name;
        EXPECT_EQ(follow->target->path(), name + "/CamLookAt");
        GameObject* model = world().findWithTag("DinoDie");
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->path(), name + "/Model");

        // The death clip turns the model a quarter round its forward axis and holds it there.
        // It plays when the time is up, so the controller no longer fades back to "idle".
        TimeManager::guiTime = 0;
        auto* anim = model->GetComponent<Animation>();
        ASSERT_TRUE(anim->Play("die")) << name;
        // The mission panel is never closed here, so the time scale is set by hand to let the clip
        // run.
        Time::timeScale = 1;
        // 150 frames at 60 a second are 2.5 s.
        step(150);
        // Turns the model's own up axis into world space. Its y is the cosine of the tilt: 1 when
        // upright, 0 after a quarter turn. Staying under 0.2 either way allows roughly 78 to 102
        // degrees.
        const glm::vec3 up = model->transform().rotation() * glm::vec3(0, 1, 0);
        EXPECT_LT(std::abs(up.y), 0.2f) << name << " is not lying on its side";
        // A model turned about an origin at its feet would lie half in the ground, so its resting
        // height is checked too.
        EXPECT_GT(model->transform().localPosition().y, 0.5f) << name << " sinks into the ground";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelContentTest,
                         ::testing::Values(SceneCase{"level1", true}, SceneCase{"level2", false}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
