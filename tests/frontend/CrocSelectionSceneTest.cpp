// The dinosaur selection scene: the first-run locks, stepping through the carousel, buying
// with points, choosing (by button or by tapping the model), and the frame's score and way back.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"

#include "FrontendFixture.h"
#include "engine/anim/Animation.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "frontend/selectionDino.h"
#include "game/progress/ShowHide.h"

using namespace eng;

namespace {

class CrocSelectionSceneTest : public fronttest::FrontendFixture {
protected:
    selectionDino* carousel() const { return component<selectionDino>("Carousel"); }
    // Screen textures are judged by ShowHide, while the shop's buttons and the models are judged
    // by active() below. Each path has to go to the helper that matches how its object is hidden.
    bool shownTexture(const std::string& path) const { return ShowHide::shown(texture(path)); }
    // A path that finds no object counts as inactive.
    bool active(const std::string& path) const {
        GameObject* o = object(path);
        return o && o->activeInHierarchy();
    }
    // Gives 0 when no model is active and -1 when more than one is. Since -1 also counts as true,
    // a third active model keeps the result at -1, so comparing with k proves that k alone is on
    // show.
    int shownModel() const {
        int shown = 0;
        for (int k = 1; k <= 5; ++k)
            if (active("Turntable/Dino" + std::to_string(k))) shown = shown ? -1 : k;
        return shown;
    }
    void right() { tap("SelectionScreen/ArrowRight"); }
    void left() { tap("SelectionScreen/ArrowLeft"); }
    // Steps right to dinosaur k, waiting out each arrow pause.
    void showDino(int k) {
        // Only steps upwards: asking for the current dinosaur or a lower one does nothing. The
        // 1.25 s wait outlasts the 1.2 s during which the arrows ignore taps, so each turn of the
        // loop advances by one.
        while (carousel()->currentIndex < k) {
            right();
            stepSeconds(1.25f);
        }
    }
    // What the shop shows for the current dinosaur.
    void expectLocked(int k) {
        SCOPED_TRACE("dinosaur " + std::to_string(k) + " locked");
        EXPECT_TRUE(shownTexture("SelectionScreen/Lockimg"));
        EXPECT_FALSE(active("Shop/SelectBtn"));
        // Starts at 2 because the first dinosaur is never for sale. Exactly one buy button and one
        // price may show, those of k.
        for (int d = 2; d <= 5; ++d) {
            EXPECT_EQ(active("Shop/Buy" + std::to_string(d)), d == k);
            EXPECT_EQ(active("Shop/Price" + std::to_string(d)), d == k);
        }
    }
    void expectUnlocked() {
        EXPECT_FALSE(shownTexture("SelectionScreen/Lockimg"));
        EXPECT_TRUE(active("Shop/SelectBtn"));
        for (int d = 2; d <= 5; ++d) {
            EXPECT_FALSE(active("Shop/Buy" + std::to_string(d)));
            EXPECT_FALSE(active("Shop/Price" + std::to_string(d)));
        }
    }
    // Aims 2.5 units above the model's position rather than at it. It follows currentIndex, so
    // call it after the carousel has stepped to the wanted dinosaur.
    glm::vec2 modelOnScreen() const {
        const glm::vec3 p = Camera::main()->WorldToScreenPoint(
            position("Turntable/Dino" + std::to_string(carousel()->currentIndex)) + glm::vec3(0, 2.5f, 0));
        return {p.x, p.y};
    }
};

// The store starts without OneTimeDino, so opening the scene runs the one-time set-up, which
// writes all five locks and then marks itself done with 2.
TEST_F(CrocSelectionSceneTest, FirstRunLocksDinosaursTwoToFive) {
    open("CrocSelection");
    EXPECT_EQ(PlayerPrefs::GetString("isDino1Lock"), "false");
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(PlayerPrefs::GetString("isDino" + std::to_string(k) + "Lock"), "true");
    EXPECT_EQ(PlayerPrefs::GetInt("OneTimeDino"), 2);

    EXPECT_EQ(carousel()->currentIndex, 1);
    EXPECT_EQ(shownModel(), 1);
    expectUnlocked();
    EXPECT_FALSE(shownTexture("SelectionScreen/ArrowLeft")) << "no lower dinosaur than the first";
    EXPECT_TRUE(shownTexture("SelectionScreen/ArrowRight"));
    EXPECT_EQ(text("SelectionScreen/TotalScoreText")->text, "0");
    // The page is 1280 pixels wide here, so the font size is 32.
    EXPECT_EQ(text("SelectionScreen/TotalScoreText")->fontSize, 1280 / 40);
    EXPECT_TRUE(component<Animation>("Turntable/Dino1/Model")->IsPlaying("run"));
}

// OneTimeDino is already 2, so the set-up is skipped. The first dinosaur is still freed although
// it was stored as locked, and the bought third one keeps its "false".
TEST_F(CrocSelectionSceneTest, LaterVisitsKeepBoughtDinosaursAndFreeTheFirst) {
    PlayerPrefs::SetInt("OneTimeDino", 2);
    PlayerPrefs::SetString("isDino1Lock", "true");
    PlayerPrefs::SetString("isDino3Lock", "false");
    PlayerPrefs::SetString("isDino2Lock", "true");
    open("CrocSelection");
    EXPECT_EQ(PlayerPrefs::GetString("isDino1Lock"), "false");
    EXPECT_EQ(PlayerPrefs::GetString("isDino3Lock"), "false");
    // This test never stores a lock for dinosaur 4, so a second run of the set-up would show up
    // here as "true".
    EXPECT_EQ(PlayerPrefs::GetString("isDino4Lock"), "") << "the set-up does not run again";
    showDino(3);
    expectUnlocked();
}

TEST_F(CrocSelectionSceneTest, StepsThroughTheCarouselAndHidesArrowsAtTheEnds) {
    open("CrocSelection");
    // The checks come before the wait, so they prove that model, shop and arrows change in the
    // same frame as the tap.
    for (int k = 2; k <= 5; ++k) {
        right();
        EXPECT_EQ(carousel()->currentIndex, k);
        EXPECT_EQ(shownModel(), k);
        expectLocked(k);
        EXPECT_TRUE(shownTexture("SelectionScreen/ArrowLeft"));
        EXPECT_EQ(shownTexture("SelectionScreen/ArrowRight"), k < 5);
        stepSeconds(1.25f);
    }
    // The tap lands where the hidden arrow would be. It must neither move the carousel nor play a
    // click, which the sound count at the end relies on.
    right();  // hidden at the end
    EXPECT_EQ(carousel()->currentIndex, 5);
    for (int k = 4; k >= 1; --k) {
        left();
        EXPECT_EQ(carousel()->currentIndex, k);
        EXPECT_EQ(shownModel(), k);
        EXPECT_EQ(shownTexture("SelectionScreen/ArrowLeft"), k > 1);
        EXPECT_TRUE(shownTexture("SelectionScreen/ArrowRight"));
        stepSeconds(1.25f);
    }
    expectUnlocked();
    // Four steps right and four left make 8.
    EXPECT_EQ(soundCount("Button"), 8) << "one click per step taken";
}

TEST_F(CrocSelectionSceneTest, TheStageMachinesPresentTheShownDinosaurAndSetItsNeighboursAside) {
    open("CrocSelection");
    // Gives the stage machines two further frames to react before their states are read.
    step(2);
    EXPECT_EQ(component<Animator>("Turntable/Dino1")->currentState(), "Presented");
    // An anim of 5 is expected on both neighbours of the shown dinosaur: 2 and 5 while the first
    // is on show, then 1 and 3 once the second is.
    EXPECT_EQ(component<Animator>("Turntable/Dino2")->GetInteger("anim"), 5);
    EXPECT_EQ(component<Animator>("Turntable/Dino5")->GetInteger("anim"), 5) << "the cycle wraps round";
    right();
    step(2);
    EXPECT_EQ(component<Animator>("Turntable/Dino2")->currentState(), "Presented");
    EXPECT_EQ(component<Animator>("Turntable/Dino1")->GetInteger("anim"), 5);
    EXPECT_EQ(component<Animator>("Turntable/Dino3")->GetInteger("anim"), 5);
}

TEST_F(CrocSelectionSceneTest, ArrowsAreIgnoredForOnePointTwoSeconds) {
    open("CrocSelection");
    right();
    ASSERT_EQ(carousel()->currentIndex, 2);
    EXPECT_FALSE(carousel()->allowClick);
    stepSeconds(1.1f);
    // These two taps fall inside the pause and must not restart it. If they did, the arrows would
    // still be blocked 0.1 s later, when allowClick is expected to be true again.
    right();
    left();
    EXPECT_EQ(carousel()->currentIndex, 2) << "both arrows wait";
    stepSeconds(0.1f);
    EXPECT_TRUE(carousel()->allowClick);
    right();
    EXPECT_EQ(carousel()->currentIndex, 3);
}

TEST_F(CrocSelectionSceneTest, ManyTapsOnBothArrowsInOneFrameTakeOneStep) {
    open("CrocSelection");
    // Moves off the first dinosaur, where the left arrow is hidden, so that both arrows can be
    // hit.
    right();
    stepSeconds(1.25f);
    const glm::vec2 l = texture("SelectionScreen/ArrowLeft")->screenRect().centre();
    const glm::vec2 r = texture("SelectionScreen/ArrowRight")->screenRect().centre();
    // Right is queued before left in each round, yet the carousel goes from 2 to 1. The order in
    // which the carousel tests its arrows decides, not the order of the taps, and the other taps
    // are lost to the pause.
    for (int i = 0; i < 5; ++i) {
        Input::queuePointer(r, true);
        Input::queuePointer(r, false);
        Input::queuePointer(l, true);
        Input::queuePointer(l, false);
    }
    step();
    EXPECT_EQ(carousel()->currentIndex, 1) << "the left arrow is tested first and clears allowClick";
}

TEST_F(CrocSelectionSceneTest, EachShowcaseStepBitesAfterTwoPointThreeSeconds) {
    open("CrocSelection");
    // Just short of the 2.3 s mark. The next 0.15 s brings the total to 2.35 s and past it.
    stepSeconds(2.2f);
    EXPECT_EQ(soundCount("DinoShout"), 0);
    stepSeconds(0.15f);
    EXPECT_EQ(soundCount("DinoShout"), 1);
    EXPECT_TRUE(component<Animation>("Turntable/Dino1/Model")->IsPlaying("bite"));
    // Stepping to another dinosaur starts a new count. The following 2.4 s therefore hold exactly
    // one more bite, now from the second model.
    right();
    stepSeconds(2.4f);
    EXPECT_EQ(soundCount("DinoShout"), 2);
    EXPECT_TRUE(component<Animation>("Turntable/Dino2/Model")->IsPlaying("bite"));
}

// One purchase attempt. left is the total expected afterwards, which equals total when the buy is
// refused.
struct BuyCase {
    int dino;
    int total;
    bool bought;
    int left;
};

class BuyTest : public CrocSelectionSceneTest, public ::testing::WithParamInterface<BuyCase> {};

// A paid buy unlocks the dinosaur and stays in the scene. A refused one changes nothing in the
// store and leaves for the menu after a short delay.
TEST_P(BuyTest, BuysWithEnoughPointsOrReturnsToTheMenu) {
    const BuyCase c = GetParam();
    PlayerPrefs::SetInt("totalscore", c.total);
    open("CrocSelection");
    showDino(c.dino);
    const std::string key = "isDino" + std::to_string(c.dino) + "Lock";
    tap("Shop/Buy" + std::to_string(c.dino));
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), c.left);
    if (c.bought) {
        EXPECT_EQ(PlayerPrefs::GetString(key), "false");
        expectUnlocked();
        // The score text is read one frame after the tap, whereas the stored total is already
        // checked right after it.
        step();
        EXPECT_EQ(text("SelectionScreen/TotalScoreText")->text, std::to_string(c.left));
        // Longer than the 0.45 s after which a refused buy leaves, so this shows that a paid one
        // does not start that return.
        stepSeconds(1);
        EXPECT_EQ(scene(), "CrocSelection");
    } else {
        EXPECT_EQ(PlayerPrefs::GetString(key), "true");
        // Still inside the 0.45 s delay. The six frames allowed next are enough to cross it, so
        // the return is pinned from both sides.
        stepSeconds(0.4f);
        EXPECT_EQ(scene(), "CrocSelection");
        EXPECT_TRUE(stepUntilScene("Menu", 6)) << "back at the menu 0.45 s after the failed buy";
    }
}

// The cases sit at the price limits: 25000 buys dinosaur 2 with nothing left and 24999 fails,
// while 50001 for dinosaur 3 leaves 1, which makes its price 50000.
INSTANTIATE_TEST_SUITE_P(Prices, BuyTest,
                         ::testing::Values(BuyCase{2, 25000, true, 0}, BuyCase{2, 24999, false, 24999},
                                           BuyCase{3, 50001, true, 1}, BuyCase{3, 49999, false, 49999},
                                           BuyCase{4, 100000, true, 0}, BuyCase{5, 125000, true, 0},
                                           BuyCase{5, 124999, false, 124999}));

TEST_F(CrocSelectionSceneTest, ASecondBuyOrABuyForAnotherDinosaurChargesNothing) {
    PlayerPrefs::SetInt("totalscore", 60000);
    open("CrocSelection");
    showDino(2);
    tap("Shop/Buy2");
    // 60000 minus 25000. What remains would pay for dinosaur 2 again, so the unchanged total below
    // means the repeat was refused and not merely unaffordable.
    ASSERT_EQ(PlayerPrefs::GetInt("totalscore"), 35000);
    carousel()->dino2buy();  // as the scene's binding would, although the button is gone
    carousel()->dino3buy();  // not the dinosaur on show
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 35000);
    EXPECT_EQ(PlayerPrefs::GetString("isDino3Lock"), "true");
    EXPECT_TRUE(stepUntilScene("Menu", 30));
}

// next is the scene expected directly after the choice, not the one the player finally ends up in.
struct ChoiceCase {
    const char* comeFrom;
    const char* next;
};

class ChoiceTest : public CrocSelectionSceneTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, ChoosingGoesOnByWhereThePlayerCameFrom) {
    // Marks the set-up as done. Without it, opening the scene would lock dinosaur 3 again and
    // there would be no select button to tap.
    PlayerPrefs::SetInt("OneTimeDino", 2);
    PlayerPrefs::SetString("isDino3Lock", "false");
    PlayerPrefs::SetString("ComeFrom", GetParam().comeFrom);
    PlayerPrefs::SetInt("Level", 4);
    PlayerPrefs::SetInt("LevelUnlock", 5);
    open("CrocSelection");
    showDino(3);
    tap("Shop/SelectBtn");
    EXPECT_EQ(selectionDino::SelectedCroc, "Croc3");
    EXPECT_EQ(scene(), GetParam().next);
    if (std::string(GetParam().next) == "Loading") {
        // Level 4 is even and so goes to "level2", the same scene that level 2 uses in EscapeTest.
        EXPECT_TRUE(stepUntilScene("level2", 3)) << "level 4 plays in the even level scene";
    }
}

// Only "LevelComplete" leads straight to loading a level. The other values go through level
// selection.
INSTANTIATE_TEST_SUITE_P(Paths, ChoiceTest,
                         ::testing::Values(ChoiceCase{"LevelComplete", "Loading"}, ChoiceCase{"Menu", "LevelSelection"},
                                           ChoiceCase{"", "LevelSelection"}));

// The same tap is tried on a locked and on an unlocked model, so the lock is what makes the
// difference.
TEST_F(CrocSelectionSceneTest, TappingTheModelChoosesOnlyAnUnlockedDinosaur) {
    open("CrocSelection");
    right();
    stepSeconds(1.25f);
    tapAt(modelOnScreen());
    EXPECT_EQ(scene(), "CrocSelection") << "dinosaur 2 is locked";
    EXPECT_EQ(selectionDino::SelectedCroc, "");
    left();
    // Shorter than the 1.2 s arrow pause, so this also shows that choosing by tapping the model
    // does not wait for the arrows.
    stepSeconds(0.5f);
    tapAt(modelOnScreen());
    EXPECT_EQ(selectionDino::SelectedCroc, "Croc1");
    EXPECT_EQ(scene(), "LevelSelection");
}

// Each parameter is a lock text other than the exact "false". A capital letter is enough to
// differ.
class OddLockTextTest : public CrocSelectionSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OddLockTextTest, AnyTextButFalseCountsAsLocked) {
    PlayerPrefs::SetInt("OneTimeDino", 2);
    PlayerPrefs::SetString("isDino2Lock", GetParam());
    PlayerPrefs::SetInt("totalscore", 30000);
    open("CrocSelection");
    showDino(2);
    expectLocked(2);
    // Called directly because the select button is inactive for a locked dinosaur, so the lock
    // check inside the carousel is tested by itself.
    carousel()->SelectDino();
    step();
    EXPECT_EQ(scene(), "CrocSelection");
    EXPECT_EQ(selectionDino::SelectedCroc, "");
    // It is bought like any locked dinosaur rather than staying locked for good.
    tap("Shop/Buy2");
    EXPECT_EQ(PlayerPrefs::GetString("isDino2Lock"), "false");
    // 30000 minus the price of 25000.
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 5000);
}

INSTANTIATE_TEST_SUITE_P(Texts, OddLockTextTest, ::testing::Values("", "False", "maybe", "true ", "0"));

// Both ways out must replace "LevelComplete" with "Menu" in ComeFrom. If it stayed, the next
// choice would skip level selection and load a level.
TEST_F(CrocSelectionSceneTest, EscapeAndBackLeaveForTheMenuAndForgetTheCompletedLevel) {
    PlayerPrefs::SetString("ComeFrom", "LevelComplete");
    open("CrocSelection");
    press("Escape");
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(PlayerPrefs::GetString("ComeFrom"), "Menu");

    PlayerPrefs::SetString("ComeFrom", "LevelComplete");
    open("CrocSelection");
    tap("SelectionScreen/Back");
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(PlayerPrefs::GetString("ComeFrom"), "Menu");

    // ComeFrom is left as the Back button stored it. The first dinosaur is shown and free, so its
    // select button can be tapped at once.
    open("CrocSelection");
    tap("Shop/SelectBtn");
    EXPECT_EQ(scene(), "LevelSelection") << "a choice after the way back goes to level selection";
}

TEST_F(CrocSelectionSceneTest, FrameScalesWithTheScreen) {
    // The page scales by min(1920 / 1280, 1080 / 800) = 1.35: 260 x 72 becomes 351 x 97.2, and
    // the score's font is the page's width (1728) / 40.
    Screen::setWindow(1920, 1080);
    // The window is resized before the scene opens, so the layout is built at the new size from
    // its first frame.
    open("CrocSelection");
    const glm::vec4 back = texture("SelectionScreen/Back")->pixelInset;
    EXPECT_FLOAT_EQ(back.z, 351);
    EXPECT_FLOAT_EQ(back.w, 97.2f);
    // 1728 / 40 is 43.2, and the font size keeps the whole part.
    EXPECT_EQ(text("SelectionScreen/TotalScoreText")->fontSize, 43);
    // The size outlives the scene. Other tests count on 1280 x 800, such as the one that expects a
    // font of 1280 / 40.
    Screen::setWindow(1280, 800);
}

}  // namespace
