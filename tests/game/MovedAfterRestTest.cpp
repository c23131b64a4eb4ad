// Bodies that game code moves after the town has long come to rest: physics hears of the move
// by the next step, whether the prop itself, its parent or its place in the hierarchy changed,
// and a dinosaur put somewhere else carries on from there.
#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {

class MovedAfterRestTest : public gametest::LevelSceneFixture {
protected:
    void restInTown() {
        loadLevel(15);
        startPlay();
        step(300);  // five seconds: everything that was falling or pushed sleeps
    }
};

struct MoveCase {
    const char* name;
    // Brings `prop` to `spot` by game code.
    void (*move)(World& world, GameObject* prop, const glm::vec3& spot);
};

class PropMovedByCodeTest : public MovedAfterRestTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PropMovedByCodeTest, TheDinosaurMeetsItAtItsNewPlaceInTheNextSteps) {
    restInTown();
    Ref<GameObject> crate = prop("Crate", 36);
    ASSERT_TRUE(crate);
    ASSERT_EQ(crate->GetComponent<Rigidbody>(), nullptr) << "a static prop before it is hit";
    const glm::vec3 dino = dinosaur()->transform().position();
    GetParam().move(world(), crate.get(), {dino.x, 1.0f, dino.z + 1.0f});
    step(3);  // two fixed steps at least
    EXPECT_TRUE(!crate || crate->GetComponent<Rigidbody>()) << "the dinosaur ran into the crate where it is now";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PropMovedByCodeTest,
    ::testing::Values(MoveCase{"Itself", [](World&, GameObject* prop,
                                            const glm::vec3& spot) { prop->transform().setPosition(spot); }},
                      MoveCase{"ItsParent",
                               [](World&, GameObject* prop, const glm::vec3& spot) {
                                   Transform& props = prop->parent()->transform();
                                   props.setPosition(props.position() + spot - prop->transform().position());
                               }},
                      MoveCase{"Reparented",
                               [](World& world, GameObject* prop, const glm::vec3& spot) {
                                   GameObject* carrier = world.createObject("Carrier");
                                   carrier->transform().setPosition(spot);
                                   prop->transform().setParent(&carrier->transform(), false);
                                   prop->transform().setLocalPosition(glm::vec3(0));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovedAfterRestTest, ADinosaurPutElsewhereFallsFromThereAndStaysThere) {
    restInTown();
    GameObject* d = dinosaur();
    ASSERT_NE(d, nullptr);
    const glm::vec3 rest = d->transform().position();
    d->transform().setPosition({rest.x - 4.0f, rest.y + 3.0f, rest.z - 6.0f});
    step(90);
    const glm::vec3 now = d->transform().position();
    EXPECT_NEAR(now.x, rest.x - 4.0f, 0.3f) << "not taken back to where its body slept";
    EXPECT_NEAR(now.z, rest.z - 6.0f, 0.3f);
    EXPECT_NEAR(now.y, rest.y, 0.2f) << "fell back onto the ground";
}

}  // namespace
