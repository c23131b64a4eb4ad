// Players who press everything: every button of every front-end screen in random order, many
// taps in one frame, Escape everywhere. Nothing crashes and the store only ever holds values
// the game writes.
#include <random>

#include <gtest/gtest.h>

#include "FrontendFixture.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"

using namespace eng;

namespace {

// Shares three helpers among the suites below: targets() finds places to tap, mash() feeds random
// input, and expectStoreSound() checks the saved values afterwards.
class BadInputTest : public fronttest::FrontendFixture {
protected:
    // Centres of every screen element a player could aim at in the current scene.
    std::vector<glm::vec2> targets() {
        // The positions are plain pixels, so the list stays usable even if a tap unloads the
        // scene. An object carrying both a GUITexture and a UIButton is listed twice, which only
        // makes it a likelier pick.
        std::vector<glm::vec2> out;
        for (GameObject* o : world().allObjects()) {
            if (!o->activeInHierarchy()) continue;
            if (auto* t = o->GetComponent<GUITexture>(); t && t->enabled()) out.push_back(t->screenRect().centre());
            if (o->GetComponent<UIButton>())
                if (auto* e = o->GetComponent<UIElement>()) out.push_back(e->screenRect().centre());
        }
        return out;
    }

    // Keys that are absent pass, because a player who never reached a screen has no value from it.
    // All checks read one snapshot, so they describe the same moment.
    void expectStoreSound(const std::string& when) {
        SCOPED_TRACE(when);
        const nlohmann::json prefs = PlayerPrefs::snapshot();
        // The ASSERT leaves only this lambda. A value of the wrong type therefore never reaches
        // get<int>(), which would throw on text, while the keys after it are still checked.
        auto intIn = [&](const char* key, int lo, int hi) {
            if (!prefs.contains(key)) return;
            ASSERT_TRUE(prefs[key].is_number_integer()) << key;
            EXPECT_GE(prefs[key].get<int>(), lo) << key;
            EXPECT_LE(prefs[key].get<int>(), hi) << key;
        };
        auto textIn = [&](const char* key, std::initializer_list<const char*> allowed) {
            if (!prefs.contains(key)) return;
            ASSERT_TRUE(prefs[key].is_string()) << key;
            bool ok = false;
            for (const char* a : allowed) ok |= prefs[key] == a;
            EXPECT_TRUE(ok) << key << " = " << prefs[key];
        };
        intIn("totalscore", 0, 1 << 30);
        intIn("Level", 1, 15);
        // One above the highest Level allowed on the line before, so 16 passes here but would fail
        // as a Level.
        intIn("LevelUnlock", 1, 16);
        intIn("OneTimeDino", 2, 2);
        intIn("OneTimeSoundCheck", 1, 1);
        for (const char* k : {"isDino1Lock", "isDino2Lock", "isDino3Lock", "isDino4Lock", "isDino5Lock"})
            textIn(k, {"true", "false"});
        textIn("Sound", {"On", "Off"});
        textIn("ComeFrom", {"Menu", "LevelComplete"});
        // Stricter than the loop above, which would accept "true" for the first dinosaur. The
        // default lets a store without the key pass.
        EXPECT_EQ(PlayerPrefs::GetString("isDino1Lock", "false"), "false");
    }

    // Random presses for `frames` frames; level scenes are left for the menu again.
    void mash(unsigned seed, int frames) {
        // The standard fixes the numbers mt19937 yields for a seed, and pick() reduces them with a
        // plain modulo, so a failing seed and frame can be replayed. pick() needs n above zero,
        // hence the empty checks before it is given a list size.
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int f = 0; f < frames; ++f) {
            const std::string s = scene();
            // "Loading" stays in the list so that input also arrives during a load. Any other
            // scene is replaced by the menu, and that turn of the loop ends with no input, no step
            // and no check.
            if (s != "Menu" && s != "CrocSelection" && s != "LevelSelection" && s != "Loading") {
                world().loadSceneNow("Menu");
                continue;
            }
            const auto aims = targets();
            // Of six equal outcomes, 0 and 1 both give a single tap, so that has a 2 in 6 chance.
            // A burst, Escape and a tap anywhere have 1 in 6 each, and 5 leaves the frame without
            // input.
            switch (pick(6)) {
                case 0:
                case 1:
                    if (!aims.empty()) {
                        const glm::vec2 p = aims[static_cast<size_t>(pick(static_cast<int>(aims.size())))];
                        Input::queuePointer(p, true);
                        Input::queuePointer(p, false);
                    }
                    break;
                case 2:  // a burst of taps on different elements within one frame
                    // pick(8) gives 0 to 7, so a burst is 2 to 9 taps. They are all queued before
                    // the one step() below, which is what puts them in the same frame.
                    for (int i = 0, n = 2 + pick(8); i < n && !aims.empty(); ++i) {
                        const glm::vec2 p = aims[static_cast<size_t>(pick(static_cast<int>(aims.size())))];
                        Input::queuePointer(p, true);
                        Input::queuePointer(p, false);
                    }
                    break;
                case 3:
                    Input::queueKey("Escape", true);
                    Input::queueKey("Escape", false);
                    break;
                case 4: {
                    const glm::vec2 p{static_cast<float>(pick(1280)), static_cast<float>(pick(800))};
                    Input::queuePointer(p, true);
                    Input::queuePointer(p, false);
                    break;
                }
                default:
                    break;
            }
            step();
            Application::clearQuit();  // a "Yes" on the exit dialog: this player stays
            expectStoreSound("frame " + std::to_string(f) + " of seed " + std::to_string(seed) + " in " + s);
            // Stops at the first failure, since a bad value stays in the store and would be
            // reported again for each remaining frame.
            if (::testing::Test::HasFailure()) return;
        }
    }
};

class MashTest : public BadInputTest, public ::testing::WithParamInterface<std::pair<const char*, unsigned>> {};

TEST_P(MashTest, EveryButtonInAnyOrderKeepsTheStoreSound) {
    // Enough to reach both outcomes of a buy: at the prices BuyTest checks, dinosaurs 2, 3 and 4
    // cost 175000 together, and the 5000 left cannot pay for dinosaur 5.
    PlayerPrefs::SetInt("totalscore", 180000);
    open(GetParam().first);
    mash(GetParam().second, 1500);
}

INSTANTIATE_TEST_SUITE_P(Screens, MashTest,
                         ::testing::Values(std::make_pair("Menu", 1u), std::make_pair("Menu", 7u),
                                           std::make_pair("CrocSelection", 2u), std::make_pair("CrocSelection", 11u),
                                           std::make_pair("LevelSelection", 3u)));

struct EscapeCase {
    const char* scene;
    const char* after;
};

class EscapeTest : public BadInputTest, public ::testing::WithParamInterface<EscapeCase> {};

// Level 2 matters only to the "Loading" case, which has to end in "level2": Escape neither stops
// the load nor turns it back. The other cases go one screen back, or stay put on the menu.
TEST_P(EscapeTest, EscapeOnEveryScreen) {
    PlayerPrefs::SetInt("Level", 2);
    open(GetParam().scene);
    Input::queueKey("Escape", true);
    step();
    Input::queueKey("Escape", false);
    step();
    EXPECT_EQ(scene(), GetParam().after);
    expectStoreSound(GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeTest,
                         ::testing::Values(EscapeCase{"Menu", "Menu"}, EscapeCase{"CrocSelection", "Menu"},
                                           EscapeCase{"LevelSelection", "CrocSelection"},
                                           EscapeCase{"Loading", "level2"}));

TEST_F(BadInputTest, DamagedValuesInTheStoreNeitherCrashNorSpread) {
    // Each value has the wrong type for its key: text where a number belongs, and numbers where
    // text belongs.
    PlayerPrefs::SetString("LevelUnlock", "lots");
    PlayerPrefs::SetString("totalscore", "rich");
    PlayerPrefs::SetString("OneTimeDino", "x");
    PlayerPrefs::SetInt("isDino3Lock", 7);
    PlayerPrefs::SetInt("ComeFrom", 1);
    // The scenes share one store without a reset in between, so whatever one screen makes of the
    // damaged values is what the next one reads.
    for (const char* s : {"Menu", "CrocSelection", "LevelSelection"}) {
        open(s);
        stepSeconds(1);
    }
    EXPECT_EQ(scene(), "LevelSelection");
    EXPECT_TRUE(object("LevelScreen/Tiles/Level1")->activeInHierarchy()) << "level 1 stays playable";
}

}  // namespace
