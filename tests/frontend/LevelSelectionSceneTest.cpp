// The level grid, the level buttons and the loading scene: what is unlocked, what a tap
// stores and opens, the way back, and the odd/even choice of the level scene.
#include <gtest/gtest.h>

#include "FrontendFixture.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"
#include "frontend/LevelButton.h"
#include "frontend/LevelSelection.h"
#include "frontend/Loading.h"

using namespace eng;

namespace {

// Plays the level grid, the level buttons and the loading scene as a player would, and judges them
// by what they leave behind: the stored "LevelUnlock" and "Level" numbers,
// LevelSelection::levelname and the name of the current scene. A tap stores the level and opens
// "Loading", which moves on one frame later to "level1" or "level2" by the parity of the number.
// Progress has to be stored before the grid is opened or the buttons are stepped, since they read
// it when they start. Parameterised suites cover both ends of the range 1 to 15 and the numbers
// beyond it.
class LevelSelectionSceneTest : public fronttest::FrontendFixture {
protected:
    std::string tile(int k) const { return "LevelScreen/Tiles/Level" + std::to_string(k); }
    bool tileShown(int k) const { return object(tile(k))->activeInHierarchy(); }
};

struct UnlockCase {
    int stored;  // -100: no key at all
    int shown;   // tiles 1..shown stay
};

class GridTest : public LevelSelectionSceneTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(GridTest, ShowsOnlyUnlockedLevels) {
    const UnlockCase c = GetParam();
    // With -100 the key stays absent, so the scene itself has to supply the first value, which is
    // then read back as 1. A stored 0 or -7 still shows level 1 but is left in the preferences as
    // it was.
    if (c.stored != -100) PlayerPrefs::SetInt("LevelUnlock", c.stored);
    open("LevelSelection");
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(tileShown(k), k <= c.shown) << "level " << k;
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), c.stored == -100 ? 1 : c.stored);
    const glm::vec4 r = texture(tile(1))->pixelInset;
    EXPECT_FLOAT_EQ(r.z, 126);
    EXPECT_FLOAT_EQ(r.w, 119);
}

// The number shown is the stored one held between 1 and 15: 16 shows 15 tiles, while 0 and -7 show
// one.
INSTANTIATE_TEST_SUITE_P(Progress, GridTest,
                         ::testing::Values(UnlockCase{-100, 1}, UnlockCase{1, 1}, UnlockCase{3, 3}, UnlockCase{14, 14},
                                           UnlockCase{15, 15}, UnlockCase{16, 15}, UnlockCase{0, 1},
                                           UnlockCase{-7, 1}));

struct LevelCase {
    int level;
    const char* scene;
};

class ChooseLevelTest : public LevelSelectionSceneTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ChooseLevelTest, TapStoresTheLevelAndLoadingOpensItsScene) {
    // 16 lies above the last level, so all fifteen tiles are shown and each level of the suite can
    // be tapped.
    PlayerPrefs::SetInt("LevelUnlock", 16);
    // The name is static and outlives a scene. Starting from a level that no case picks proves
    // that the tap overwrote it.
    LevelSelection::levelname = "level9";
    open("LevelSelection");
    tap(tile(GetParam().level));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), GetParam().level);
    EXPECT_EQ(soundCount("Button"), 1);
    EXPECT_EQ(scene(), "Loading");
    // The tap ends in "Loading"; the level scene is reached with the next frame, so the two checks
    // on either side need this step between them.
    step();
    EXPECT_EQ(scene(), GetParam().scene) << "the loading scene leaves at once";
    EXPECT_EQ(LevelSelection::levelname, "level" + std::to_string(GetParam().level))
        << "the grid names the chosen level as a level button does";
}

INSTANTIATE_TEST_SUITE_P(Levels, ChooseLevelTest,
                         ::testing::Values(LevelCase{1, "level1"}, LevelCase{2, "level2"}, LevelCase{14, "level2"},
                                           LevelCase{15, "level1"}));

// A first-time player picks level 1 on the shipped grid and learns the controls first; a later
// pick of level 3 (the same town) starts at its mission panel.
TEST_F(LevelSelectionSceneTest, LevelOneChosenOnTheGridOpensWithTheHelpPanel) {
    struct Pick {
        int level;
        bool help;
    };
    // The order matters: level 1 comes again after level 3, so a help panel that is switched off
    // for one pick has to come back for the next.
    const Pick picks[] = {{1, true}, {3, false}, {1, true}};
    PlayerPrefs::SetInt("LevelUnlock", 3);
    for (const Pick& p : picks) {
        open("LevelSelection");
        tap(tile(p.level));
        // Stops here if the level was not reached, because the panels looked up below belong to
        // that scene.
        ASSERT_TRUE(stepUntilScene("level1")) << "level " << p.level;
        step();
        EXPECT_EQ(texture("HelpPanel/helpbg")->shown(), p.help) << "level " << p.level;
        EXPECT_EQ(texture("HelpPanel/helpclose")->shown(), p.help) << "level " << p.level;
        EXPECT_EQ(texture("MissionPanel/mission")->shown(), !p.help) << "level " << p.level;
    }
}

TEST_F(LevelSelectionSceneTest, AHiddenLevelIgnoresTaps) {
    PlayerPrefs::SetInt("LevelUnlock", 3);
    open("LevelSelection");
    tap(tile(4));  // the locked slot under it shows, the tile does not
    tap(tile(15));
    EXPECT_EQ(scene(), "LevelSelection");
    // The fixture starts without a stored level, so a missing key shows that neither tap wrote
    // anything.
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(soundCount("Button"), 0);
}

TEST_F(LevelSelectionSceneTest, BackButtonAndEscapeReturnToTheShowroom) {
    open("LevelSelection");
    tap("LevelScreen/backGui");
    EXPECT_EQ(scene(), "CrocSelection");
    open("LevelSelection");
    press("Escape");
    EXPECT_EQ(scene(), "CrocSelection");
}

TEST_F(LevelSelectionSceneTest, LoadLevelOpensNothingForALevelOutsideTheGame) {
    open("LevelSelection");
    // No tile offers these numbers, so the level is stored by hand and LoadLevel is called
    // directly. 0 and 16 lie just outside 1 to 15. The step afterwards gives a requested scene
    // change time to show.
    for (int bad : {0, 16, -1}) {
        PlayerPrefs::SetInt("Level", bad);
        component<LevelSelection>("LevelSelection")->LoadLevel();
        step();
        EXPECT_EQ(scene(), "LevelSelection") << bad;
    }
}

// A level-button grid built on the level selection scene's canvas, as a scene would lay it out.
class LevelButtonTest : public LevelSelectionSceneTest {
protected:
    // Builds one button from its parts and returns its LevelButton. Level, sprites and label are
    // filled in after the component is added, so the caller must run a frame before the button
    // shows its state. The first sprite is the locked picture, the second that of the level.
    LevelButton* addButton(int level) {
        GameObject* canvas = object("Header");
        GameObject* b = world().createObject("Button" + std::to_string(level), canvas);
        b->transform().setPosition({-5 + 0.7f * static_cast<float>(level), -3.5f, 0});
        auto* img = b->AddComponent<UIImage>();
        img->size = {60, 60};
        GameObject* label = world().createObject("Label", b);
        auto* t = label->AddComponent<UIText>();
        // The label lies over the button; as a raycast target it could take the tap meant for the
        // picture below.
        t->raycastTarget = false;
        auto* lb = b->AddComponent<LevelButton>();
        lb->Level = level;
        lb->sprites = {"frontend_level_locked", "frontend_level_" + std::to_string(level)};
        lb->lvlnumText = t;
        auto* button = b->AddComponent<UIButton>();
        // The click finds its target by path, so the object needs its final name and parent before
        // this line.
        button->onClick = {{b->path(), "LevelButton", "GotoLevel", nullptr}};
        return lb;
    }
};

TEST_F(LevelButtonTest, FreshProgressUnlocksOnlyTheFirstButton) {
    open("LevelSelection");
    // Opening the grid stores 1 by itself. Deleting the key afterwards makes sure that the 1 read
    // below comes from the buttons.
    PlayerPrefs::DeleteKey("LevelUnlock");
    std::vector<LevelButton*> buttons;
    for (int k = 1; k <= 15; ++k) buttons.push_back(addButton(k));
    step();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 1);
    for (int k = 1; k <= 15; ++k) {
        LevelButton* b = buttons[k - 1];
        EXPECT_EQ(b->unlocked, k == 1) << k;
        EXPECT_EQ(b->image->picture, k == 1 ? "frontend_level_1" : "frontend_level_locked") << k;
        EXPECT_EQ(b->lvlnumText->text, std::to_string(k));
    }
    // Index 4 is the button of level 5, which is locked at progress 1.
    tap(buttons[4]->image.get());
    EXPECT_EQ(scene(), "LevelSelection") << "a locked button ignores clicks";
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(LevelSelection::levelname, "");
}

TEST_F(LevelButtonTest, AnUnlockedButtonStartsItsLevelAndNamesIt) {
    PlayerPrefs::SetInt("LevelUnlock", 3);
    open("LevelSelection");
    LevelButton* b = addButton(3);
    step();
    tap(b->image.get());
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
    EXPECT_EQ(LevelSelection::levelname, "level3");
    EXPECT_EQ(scene(), "Loading");
}

TEST_F(LevelButtonTest, AButtonOutsideTheGameNamesItsLevelButLoadsNothing) {
    // 40 unlocks button 20, so it is the range of the game and not the lock that stops the scene
    // change. The name and the number are stored all the same.
    PlayerPrefs::SetInt("LevelUnlock", 40);
    open("LevelSelection");
    LevelButton* b = addButton(20);
    step();
    b->GotoLevel();
    step();
    EXPECT_EQ(LevelSelection::levelname, "level20");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 20);
    EXPECT_EQ(scene(), "LevelSelection");
}

struct LoadingCase {
    int level;
    const char* scene;
};

class LoadingTest : public LevelSelectionSceneTest, public ::testing::WithParamInterface<LoadingCase> {};

TEST_P(LoadingTest, OddLevelsPlayLevelOneAndEvenLevelsLevelTwo) {
    PlayerPrefs::SetInt("Level", GetParam().level);
    // Enters the scene without running a frame, so "Loading" can still be seen before it moves on.
    world().loadSceneNow("Loading");
    ASSERT_EQ(scene(), "Loading");
    step();  // the picture shows for this one frame while the level scene is asked for
    EXPECT_EQ(scene(), GetParam().scene);
    // sceneFor answers an unplayable level with an empty string; going back to the grid is the
    // loading scene's own step.
    EXPECT_EQ(Loading::sceneFor(GetParam().level),
              std::string(GetParam().scene) == "LevelSelection" ? "" : GetParam().scene);
}

// Parity alone does not decide: 16 is even and -3 is odd, yet both are turned away because they
// lie outside 1 to 15.
INSTANTIATE_TEST_SUITE_P(Levels, LoadingTest,
                         ::testing::Values(LoadingCase{1, "level1"}, LoadingCase{3, "level1"}, LoadingCase{8, "level2"},
                                           LoadingCase{14, "level2"}, LoadingCase{15, "level1"},
                                           // No level scene plays these; the player picks again.
                                           LoadingCase{0, "LevelSelection"}, LoadingCase{16, "LevelSelection"},
                                           LoadingCase{-3, "LevelSelection"}));

// A level scene that cannot be built (a damaged or mismatched file) must not leave the player
// looking at the loading picture for ever: the game says why and lets them pick again.
TEST_F(LevelSelectionSceneTest, ALevelSceneThatCannotBeReadSendsThePlayerBackToTheLevels) {
    // Replaces the reader for every scene. It reports failure by returning false with a reason in
    // `error`; other names are really built, so the way back to the grid still works.
    world().setSceneReader([](const std::string& name, std::string& error) {
        if (name == "level2") {
            error = "level2.json: no such field";
            return false;
        }
        SceneLoader::build(SceneLoader::readScene(name));
        return true;
    });
    // 4 is even and therefore leads to "level2", the scene that fails.
    PlayerPrefs::SetInt("Level", 4);
    world().loadSceneNow("Loading");
    ASSERT_EQ(scene(), "Loading");
    EXPECT_TRUE(stepUntilScene("LevelSelection", 10)) << "still on " << scene();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4) << "the choice stays for the next try";
    bool reasonLogged = false;
    // Searches the log from its first line. The reason has to stand in a line above plain
    // information, so an Info line with the same text does not count.
    for (const LogLine& l : Log::since(1))
        reasonLogged |= l.level != LogLevel::Info && l.text.find("level2.json: no such field") != std::string::npos;
    EXPECT_TRUE(reasonLogged) << "the reason is in the log";
    // Level 4 is still stored, so these extra frames would reveal a second attempt to open the
    // broken scene.
    step(30);
    EXPECT_EQ(scene(), "LevelSelection") << "and the game stays there";
}

}  // namespace
