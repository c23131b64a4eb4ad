// The dinosaur's scoring contacts, one case per tag of the contact table: walking (or
// biting) into a prop of the test town and checking sounds, points, target counts, the
// completion check (seen as the HUD score catching up), removal and the push.
#include <algorithm>

#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameManager.h"
#include "game/level/WaypointWalker.h"

using namespace eng;

namespace {

struct ContactCase {
    const char* prop;  // object name in the test town
    float lane;        // its x position
    const char* tag;
    std::vector<const char*> sounds;
    int points;
    int counts[4];  // trees, poles, people, cars after the contact
    bool check;
    bool removed;
    float firstPush;  // push factor of the tag's row (the "Secondtime" row adds 10)
};

std::ostream& operator<<(std::ostream& os, const ContactCase& c) { return os << c.prop << "(" << c.tag << ")"; }

const ContactCase kCases[] = {
    {"House", -36, "Objects", {"Villas"}, 50, {0, 0, 0, 0}, true, false, 100},
    {"PalmTree", 48, "Objects", {"Villas", "TreeSound"}, 50, {0, 0, 0, 0}, true, false, 100},
    {"Sign", -30, "PoleMe", {"SignBoard"}, 500, {0, 1, 0, 0}, true, true, 50},
    {"FireBarrel", -24, "Fire", {"Blast"}, 500, {0, 0, 0, 0}, false, true, 50},
    {"Dummy", -18, "dummy", {"Villas"}, 0, {0, 0, 0, 0}, false, false, 20},
    {"Pole", -12, "PowerPole", {}, 100, {0, 0, 0, 0}, false, true, 30},
    {"ParkedCar", -6, "ParkingCars", {"CarCrash"}, 500, {0, 0, 0, 1}, true, false, 30},
    {"Tree", 6, "Tree", {"TreeSound"}, 100, {1, 0, 0, 0}, true, false, 50},
    {"Gas_Tank", 42, "Tree", {"Blast"}, 100, {1, 0, 0, 0}, true, false, 50},
    {"Villa", 12, "Villas", {"Villas"}, 500, {0, 0, 0, 0}, false, false, 20},
    {"TaxiCar", 18, "carhit", {"CarCrash"}, 500, {0, 0, 0, 1}, true, false, 50},
    {"Wall", 24, "Walls", {"Wall"}, 100, {0, 0, 0, 0}, true, false, 10},
    {"Person", 30, "Enemy", {"HumanGuy"}, 500, {0, 0, 1, 0}, true, true, 0},
    {"Crate", 36, "Secondtime", {}, 0, {0, 0, 0, 0}, false, false, 0},
};

class ContactTableTest : public gametest::LevelSceneFixture, public ::testing::WithParamInterface<ContactCase> {};

// Level 15 has targets above one of each kind, so no single contact completes the level.
TEST_P(ContactTableTest, WalkingIntoThePropScoresItsRow) {
    const ContactCase& c = GetParam();
    loadLevel(15);
    startPlay();
    GameObject* p = prop(c.prop, c.lane);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->tag, c.tag);
    Ref<GameObject> alive = p;
    placeDinosaur(c.lane, 0);
    step();
    clearSounds();

    // Walk until the contact has happened: every push gives the prop a body.
    Input::SetVirtualAxis("Vertical", 1);
    int frames = 0;
    while (frames < 120 && alive && !alive->GetComponent<Rigidbody>()) {
        step();
        ++frames;
    }
    Input::ClearVirtualAxis("Vertical");
    ASSERT_TRUE(alive) << "the prop went before its contact was seen";
    EXPECT_EQ(alive->tag, "Secondtime");

    std::vector<std::string> heard = sounds();
    heard.erase(std::remove_if(heard.begin(), heard.end(), [](const std::string& s) { return s == "DinoStep"; }),
                heard.end());
    EXPECT_EQ(heard, std::vector<std::string>(c.sounds.begin(), c.sounds.end()));
    EXPECT_EQ(levelScore(), c.points);
    EXPECT_EQ(GameManager::target1Destroyed, c.counts[0]);
    EXPECT_EQ(GameManager::target2Destroyed, c.counts[1]);
    EXPECT_EQ(GameManager::target3Destroyed, c.counts[2]);
    EXPECT_EQ(GameManager::target4Destroyed, c.counts[3]);
    const int counted = c.counts[0] + c.counts[1] + c.counts[2] + c.counts[3];
    if (c.check) {
        EXPECT_EQ(text("HUD/ScoreHUD")->text, std::to_string(c.points));
        EXPECT_EQ(text("HUD/DestoyrdText")->text, std::to_string(counted));
    } else {
        EXPECT_EQ(text("HUD/ScoreHUD")->text, "0") << "no completion check refreshes the score";
    }
    EXPECT_FALSE(GameManager::LevelCompleted);

    // The push gives the prop a body for 1.5 s; the prop itself stays unless its row removes it.
    ASSERT_NE(alive->GetComponent<Rigidbody>(), nullptr);
    step(30);  // 0.5 s
    EXPECT_EQ(static_cast<bool>(alive), !c.removed);
    step(90);  // 2 s after the contact
    if (alive) {
        EXPECT_EQ(alive->GetComponent<Rigidbody>(), nullptr) << "the body goes 1.5 s after the push";
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, ContactTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.prop); });

class ContactPushTest : public gametest::LevelSceneFixture {};

// The push follows the walking input: the prop is shoved along the dinosaur's MoveDir with
// the row's factor and then 10 more, one physics step each.
TEST_F(ContactPushTest, PushFactorsShowInTheSpeedOfTheProp) {
    loadLevel(15);
    startPlay();
    struct Lane {
        const char* name;
        float x;
        float factor;
    };
    const Lane lanes[] = {{"House", -36, 100}, {"Wall", 24, 10}};
    float speeds[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject* p = prop(lanes[i].name, lanes[i].x);
        ASSERT_NE(p, nullptr);
        placeDinosaur(lanes[i].x, 0);
        step();
        Input::SetVirtualAxis("Vertical", 1);
        Rigidbody* body = nullptr;
        for (int f = 0; f < 120 && !body; ++f) {
            step();
            body = p->GetComponent<Rigidbody>();
        }
        ASSERT_NE(body, nullptr);
        step(2);
        speeds[i] = body->velocity().z;
        Input::ClearVirtualAxis("Vertical");
        step();
    }
    // Force (factor + 10) x 5 for one 0.02 s step on a 1 kg body: 11 m/s and 2 m/s.
    EXPECT_GT(speeds[0], 8.0f);
    EXPECT_LT(speeds[1], speeds[0] / 2);
}

TEST_F(ContactPushTest, BitingAPersonScoresButDoesNotMoveIt) {
    loadLevel(15);
    startPlay();
    GameObject* p = prop("Person", 30);
    ASSERT_NE(p, nullptr);
    Ref<GameObject> alive = p;
    const glm::vec3 before = p->transform().position();
    // Stand right in front of the person and bite: the lunge reaches it, MoveDir stays zero.
    placeDinosaur(30, 2.4f);
    step();
    Input::queueKey("Space", true);
    step();
    Input::queueKey("Space", false);
    step(5);
    EXPECT_EQ(levelScore(), 500);
    EXPECT_EQ(GameManager::target3Destroyed, 1);
    if (alive) {
        EXPECT_NEAR(alive->transform().position().z, before.z, 0.5f) << "only nudged by the bodies touching";
    }
    step(20);
    EXPECT_FALSE(alive) << "the person goes 0.25 s after the bite";
}

TEST_F(ContactPushTest, HittingAWaypointCarStopsItsRoute) {
    loadLevel(15);
    startPlay();
    GameObject* car = prop("TaxiCar", 18);
    ASSERT_NE(car, nullptr);
    auto* walker = car->GetComponent<WaypointWalker>();
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(walker->enabled());
    placeDinosaur(18, 0);
    step();
    walk(1, 40);
    EXPECT_FALSE(walker->enabled());
}

}  // namespace
