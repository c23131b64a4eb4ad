// The real results scenes as the game ships them: their wiring, where their elements start
// and land on screens of two sizes, the banking of the level's points, and the buttons as a
// player taps them.
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Translations.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/PictureLibrary.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/PageLayout.h"
#include "framework/services/localization/Observer.h"
#include "game/results/LevelComplete.h"
#include "game/results/LevelFail.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

struct ScreenSize {
    int width, height;
};

// The first size matches the 1280 by 800 page, so its scale is 1. The second has another shape:
// its ratios are 1.5 across and 1.35 down, which shows whether the smaller one is used.
const ScreenSize kSizes[] = {{1280, 800}, {1920, 1080}};

// Also becomes part of test names, where gtest accepts only letters, digits and underscores, hence
// a plain x between the numbers.
std::string sizeName(const ScreenSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
// gtest finds this overload by the argument's type and uses it to print the parameter in its
// messages.
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << sizeName(s); }

class ResultsScenes : public test::EngineFixture {
protected:
    void TearDown() override {
        Translations::clear();
        Input::reset();
        EngineFixture::TearDown();
        // The screen size is global state that open() changes, so it goes back to the default size
        // for whichever test runs next.
        Screen::width = 1280;
        Screen::height = 800;
    }

    // Prefs as a level leaves them, then the scene and its first frame (every Start).
    void open(const std::string& scene, int level, int points, int total, int unlocked = 0,
              ScreenSize size = kSizes[0]) {
        // Size and prefs come before the load, because the scene places its elements and banks the
        // points from them by the end of its first frame.
        Screen::width = size.width;
        Screen::height = size.height;
        PlayerPrefs::SetInt("Level", level);
        PlayerPrefs::SetInt("LevelScore", points);
        PlayerPrefs::SetInt("totalscore", total);
        // With 0 the key is left unwritten, for tests that don't look at the unlock.
        if (unlocked > 0) PlayerPrefs::SetInt("LevelUnlock", unlocked);
        // A known starting value, so a button that rewrites it can be told from one that leaves it
        // alone.
        PlayerPrefs::SetString("ComeFrom", "Menu");
        Time::timeScale = 0;  // the level manager freezes time at the instant of completion
        loadScene(scene);
        step();
    }
    // Long enough for every motion of either screen (0.4 s delay + 0.1 s) to have ended.
    void settle() { stepSeconds(1.0f); }

    GameObject* object(const std::string& path) const { return eng::World::current().findPath(path); }
    GUITexture* texture(const std::string& path) const {
        // Gives null both for a missing object and for one without the component, so a test can
        // report either with a single check.
        GameObject* o = object(path);
        return o ? o->GetComponent<GUITexture>() : nullptr;
    }
    GUIText* text(const std::string& path) const {
        GameObject* o = object(path);
        return o ? o->GetComponent<GUIText>() : nullptr;
    }
    // Needs the LevelComplete scene to be loaded, as the object is used without a check. fail()
    // has the same need for LevelFail.
    LevelComplete* complete() const { return object("LevelComplete")->GetComponent<LevelComplete>(); }
    LevelFail* fail() const { return object("LevelFail")->GetComponent<LevelFail>(); }

    // The shared tap test: the primary pointer goes down and up at the element's centre
    // within one frame, which then runs.
    void tap(const ScreenElement* element) {
        // A failure here ends only tap(). The test itself continues with its next check.
        ASSERT_NE(element, nullptr);
        const glm::vec2 at = element->screenRect().centre();
        Input::queuePointer(at, true);
        Input::queuePointer(at, false);
        step();
    }

    // Every drawn picture below the object, the object's own included.
    static void pictures(GameObject* o, std::vector<GUITexture*>& out) {
        // An inactive object hides everything below it, so the walk stops here and skips the
        // children too.
        if (!o->activeInHierarchy()) return;
        // A picture that is hidden or fully transparent isn't drawn, so its place doesn't matter
        // to the layout tests. Its children are still visited.
        if (auto* t = o->GetComponent<GUITexture>(); t && t->shown() && t->color.a > 0) out.push_back(t);
        for (GameObject* c : o->children()) pictures(c, out);
    }
    std::vector<GUITexture*> pictures(const std::string& path) const {
        std::vector<GUITexture*> out;
        if (GameObject* o = object(path)) pictures(o, out);
        return out;
    }

    static bool onScreen(const ScreenRect& r) {
        // True if even a part is visible. The comparisons are strict, so a picture that ends
        // exactly at the edge is off screen: x -200 with width 200 gives 0 > 0, which is false.
        return r.x < Screen::width && r.x + r.width > 0 && r.y < Screen::height && r.y + r.height > 0;
    }
    static bool inside(const ScreenRect& r) {
        // One pixel of tolerance on every side for rounding when the page is scaled.
        const float slack = 1;
        return r.x >= -slack && r.y >= -slack && r.x + r.width <= Screen::width + slack &&
               r.y + r.height <= Screen::height + slack;
    }
    static bool overlap(const ScreenRect& a, const ScreenRect& b) {
        // Rectangles that only share an edge don't overlap: one from 0 to 100 and another starting
        // at 100 fail the test 100 < 100.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    static std::string describe(const GUITexture* t) {
        const ScreenRect r = t->screenRect();
        return t->gameObject()->path() + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
               std::to_string(r.width) + "x" + std::to_string(r.height);
    }
};

// ------------------------------------------------------------------ wiring

struct Wire {
    const char* field;
    const char* path;
    // Returns the common base type, so that pictures and texts fit into one table.
    std::function<const Component*(const LevelComplete&)> get;
};

TEST_F(ResultsScenes, TheCompleteScreenHasEveryElementItNeeds) {
    // No frame is stepped after the load, so the checks see the references as the scene sets them,
    // before any Start has run.
    loadScene("LevelComplete");
    const LevelComplete& lc = *complete();
    const Wire wires[] = {
        {"Board", "Screen/Board", [](const LevelComplete& c) { return c.Board.get(); }},
        {"Title", "Screen/Title", [](const LevelComplete& c) { return c.Title.get(); }},
        {"GameWin", "Screen/GameWin", [](const LevelComplete& c) { return c.GameWin.get(); }},
        {"NextButton", "Screen/NextButton", [](const LevelComplete& c) { return c.NextButton.get(); }},
        {"Replay", "Screen/Replay", [](const LevelComplete& c) { return c.Replay.get(); }},
        {"Home", "Screen/Home", [](const LevelComplete& c) { return c.Home.get(); }},
        {"MGames", "Screen/MGames", [](const LevelComplete& c) { return c.MGames.get(); }},
        {"Share", "Screen/Share", [](const LevelComplete& c) { return c.Share.get(); }},
        {"ScoreBoard", "Screen/ScoreBoard", [](const LevelComplete& c) { return c.ScoreBoard.get(); }},
        {"scoreGui", "Screen/scoreGui", [](const LevelComplete& c) { return c.scoreGui.get(); }},
        {"totalGui", "Screen/totalGui", [](const LevelComplete& c) { return c.totalGui.get(); }},
        {"Score", "Screen/Score", [](const LevelComplete& c) { return c.Score.get(); }},
        {"TotalScore", "Screen/TotalScore", [](const LevelComplete& c) { return c.TotalScore.get(); }},
        // The numbers ride on the two moved texts: the screen never moves them itself.
        {"ScoreText", "Screen/Score/ScoreText", [](const LevelComplete& c) { return c.ScoreText.get(); }},
        {"totalscore", "Screen/TotalScore/totalscore", [](const LevelComplete& c) { return c.totalscore.get(); }},
    };
    for (const Wire& w : wires) {
        const Component* c = w.get(lc);
        ASSERT_NE(c, nullptr) << w.field << " is not set";
        // Compares the object and not just the name, so a field wired to a similar element
        // elsewhere in the scene is caught.
        EXPECT_EQ(c->gameObject(), object(w.path)) << w.field;
    }
    EXPECT_FALSE(lc.GameWin->shown()) << "the last level's title waits to be shown";
    EXPECT_TRUE(lc.Title->shown());
}

TEST_F(ResultsScenes, TheFailedScreenHasEveryElementItNeeds) {
    loadScene("LevelFail");
    const LevelFail& lf = *fail();
    // Every element here is a GUITexture, so a plain pointer is enough and no getter is needed as
    // in the table of the other screen.
    const std::pair<const GUITexture*, const char*> wires[] = {
        {lf.Board.get(), "Screen/Board"},
        {lf.Title.get(), "Screen/Title"},
        {lf.RetryButton.get(), "Screen/RetryButton"},
        {lf.Mgames.get(), "Screen/Mgames"},
        {lf.Home.get(), "Screen/Home"},
    };
    for (const auto& [element, path] : wires) {
        ASSERT_NE(element, nullptr) << path << " is not set";
        EXPECT_EQ(element->gameObject(), object(path));
        EXPECT_TRUE(element->shown()) << path;
    }
}

TEST_F(ResultsScenes, BothScreensHaveACameraTaggedMainCamera) {
    for (const char* scene : {"LevelComplete", "LevelFail"}) {
        loadScene(scene);
        GameObject* camera = world().findWithTag("MainCamera");
        ASSERT_NE(camera, nullptr) << scene;
        EXPECT_NE(camera->GetComponent("Camera"), nullptr) << scene;
    }
}

// ------------------------------------------------------------------ layout on two screen sizes

class ResultsLayout : public ResultsScenes, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(ResultsLayout, TheCompleteScreenStartsOffScreenAndSlidesFullyIn) {
    // Only the first frame has run after this, which falls into the 0.4 s delay, so everything
    // must still be at its starting place outside the screen.
    open("LevelComplete", 3, 1200, 5000, 3, GetParam());
    for (GUITexture* t : pictures("Screen"))
        EXPECT_FALSE(onScreen(t->screenRect())) << "shows too early: " << describe(t);
    // pictures() collects textures only, so the texts need a check of their own.
    for (const char* path :
         {"Screen/Score/ScoreText", "Screen/TotalScore/totalscore", "Screen/scoreGui", "Screen/totalGui"})
        EXPECT_FALSE(onScreen(text(path)->screenRect())) << path << " shows too early";

    settle();
    const std::vector<GUITexture*> shown = pictures("Screen");
    for (GUITexture* t : shown) {
        // The win title belongs to the last level. On level 3 it must stay outside, which the loop
        // after this one checks.
        if (t->gameObject()->path().find("/GameWin") != std::string::npos) continue;
        EXPECT_TRUE(inside(t->screenRect())) << "not fully on screen: " << describe(t);
    }
    for (GUITexture* t : pictures("Screen/GameWin")) EXPECT_FALSE(onScreen(t->screenRect())) << describe(t);

    // Every hit acts, so a tap must never land on two buttons at once.
    const GUITexture* buttons[] = {texture("Screen/NextButton"), texture("Screen/Replay"), texture("Screen/Home"),
                                   texture("Screen/MGames"), texture("Screen/Share")};
    // Compares each pair once: five buttons give ten pairs.
    for (size_t i = 0; i < std::size(buttons); ++i)
        for (size_t j = i + 1; j < std::size(buttons); ++j)
            EXPECT_FALSE(overlap(buttons[i]->screenRect(), buttons[j]->screenRect()))
                << describe(buttons[i]) << " / " << describe(buttons[j]);

    // The numbers sit on the score board, the captions on the board.
    const ScreenRect scoreBoard = texture("Screen/ScoreBoard")->screenRect();
    const ScreenRect board = texture("Screen/Board")->screenRect();
    // Tests the point the text hangs on, not its whole rectangle, because the width changes with
    // the number of digits.
    for (const char* path : {"Screen/Score/ScoreText", "Screen/TotalScore/totalscore"})
        EXPECT_TRUE(scoreBoard.contains(text(path)->anchorPoint())) << path;
    for (const char* path : {"Screen/scoreGui", "Screen/totalGui"})
        EXPECT_TRUE(board.contains(text(path)->anchorPoint())) << path;
    // One scale for the whole page: the smaller of the two screen-to-page ratios.
    const float scale = std::min(Screen::width / 1280.0f, Screen::height / 800.0f);
    // At 1920 by 1080 the scale is min(1.5, 1.35) = 1.35, so the board is 868 * 1.35 = 1171.8
    // pixels wide and 596 * 1.35 = 804.6 high.
    EXPECT_FLOAT_EQ(board.width, 868.0f * scale);
    EXPECT_FLOAT_EQ(board.height, 596.0f * scale);
    // The banner is a child of the title, so this also covers pictures that the screen's script
    // has no field for.
    EXPECT_FLOAT_EQ(texture("Screen/Title/Banner")->screenRect().width, 640.0f * scale)
        << "decorations scale with the screen too";
}

TEST_P(ResultsLayout, TheFailedScreenStartsOffScreenAndSlidesFullyIn) {
    open("LevelFail", 6, 800, 200, 0, GetParam());
    for (GUITexture* t : pictures("Screen"))
        EXPECT_FALSE(onScreen(t->screenRect())) << "shows too early: " << describe(t);
    settle();
    for (GUITexture* t : pictures("Screen")) EXPECT_TRUE(inside(t->screenRect())) << describe(t);
    // The backdrop stands outside the Screen object. It has to cover the whole screen, so it is
    // held to the opposite rule: its edges may reach beyond the screen but never fall short.
    for (GUITexture* t : pictures("Backdrop")) {
        const ScreenRect r = t->screenRect();
        EXPECT_TRUE(r.x <= 0 && r.y <= 0 && r.width >= Screen::width && r.height >= Screen::height)
            << "the background covers the screen: " << describe(t);
    }
    const GUITexture* buttons[] = {texture("Screen/RetryButton"), texture("Screen/Mgames"), texture("Screen/Home")};
    for (size_t i = 0; i < std::size(buttons); ++i)
        for (size_t j = i + 1; j < std::size(buttons); ++j)
            EXPECT_FALSE(overlap(buttons[i]->screenRect(), buttons[j]->screenRect()))
                << describe(buttons[i]) << " / " << describe(buttons[j]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResultsLayout, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return sizeName(info.param); });

TEST_F(ResultsScenes, AfterTheLastLevelTheWinTitleComesInAndTheNextButtonStaysAway) {
    open("LevelComplete", 15, 300, 9000, 15);
    settle();
    EXPECT_TRUE(texture("Screen/GameWin")->shown());
    EXPECT_TRUE(inside(texture("Screen/GameWin")->screenRect()));
    // Passes both when these pictures are not drawn at all and when they are drawn outside the
    // screen.
    for (const char* path : {"Screen/Title", "Screen/NextButton"})
        for (GUITexture* t : pictures(path)) EXPECT_FALSE(onScreen(t->screenRect())) << describe(t);
    // Level 15 has no next level to play, but the stored number still goes one past it.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 16);
}

// ------------------------------------------------------------------ banking

TEST_F(ResultsScenes, CompletingBanksThePointsOnceAndUnlocksTheNextLevel) {
    open("LevelComplete", 3, 2150, 5000, 3);
    settle();
    // Two more seconds after the slide give a screen that banks again in a later frame the chance
    // to show it: a second time would make 9300 and not 7150.
    stepSeconds(2.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 7150);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 4);
    EXPECT_EQ(text("Screen/Score/ScoreText")->text, ": 2150");
    EXPECT_EQ(text("Screen/TotalScore/totalscore")->text, ": 7150");
    EXPECT_EQ(text("Screen/scoreGui")->text, "SCORE");
    EXPECT_EQ(text("Screen/totalGui")->text, "TOTAL SCORE");
    // open() set the time scale to 0, so the screen itself must have brought it back.
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(ResultsScenes, ReplayingAnEarlierLevelKeepsTheUnlock) {
    open("LevelComplete", 2, 100, 0, 6);
    // Completing level 2 alone would unlock 3, but the stored 6 is higher and must win. No
    // settle() is needed, as the first frame already banks and unlocks.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 100);
}

TEST_F(ResultsScenes, FailingBanksThePointsOnceAndUnlocksNothing) {
    open("LevelFail", 6, 800, 200, 6);
    settle();
    // Failing banks too: 200 + 800 = 1000, and a second time would give 1800.
    stepSeconds(2.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 1000);
    // Completing level 6 would have raised this to 7, so an unchanged 6 shows that failing unlocks
    // nothing.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 6);
    EXPECT_EQ(Time::timeScale, 1);
}

// ------------------------------------------------------------------ buttons

struct TapCase {
    const char* name;
    const char* scene;
    const char* button;
    const char* leadsTo;  // the results scene itself when the button loads nothing
    // Every case opens with level 7, so 8 means that the button moved on and 7 that it didn't.
    int levelAfter;
    const char* comeFromAfter;
};

// Next is the only row that raises the level and rewrites ComeFrom. The others must leave both as
// open() stored them, even when they load another scene.
const TapCase kTaps[] = {
    {"Next", "LevelComplete", "Screen/NextButton", "CrocSelection", 8, "LevelComplete"},
    {"Replay", "LevelComplete", "Screen/Replay", "CrocSelection", 7, "Menu"},
    {"Home", "LevelComplete", "Screen/Home", "Menu", 7, "Menu"},
    {"MoreGames", "LevelComplete", "Screen/MGames", "LevelComplete", 7, "Menu"},
    {"Share", "LevelComplete", "Screen/Share", "LevelComplete", 7, "Menu"},
    {"Retry", "LevelFail", "Screen/RetryButton", "Loading", 7, "Menu"},
    {"FailHome", "LevelFail", "Screen/Home", "Menu", 7, "Menu"},
    {"FailMoreGames", "LevelFail", "Screen/Mgames", "LevelFail", 7, "Menu"},
};

struct TapOnSize {
    TapCase tap;
    ScreenSize size;
};
void PrintTo(const TapOnSize& t, std::ostream* os) { *os << t.tap.name << " on " << sizeName(t.size); }

std::vector<TapOnSize> tapsOnEverySize() {
    // Pairs every tap with every size: eight taps on two sizes make 16 tests, grouped by size.
    std::vector<TapOnSize> out;
    for (const ScreenSize& s : kSizes)
        for (const TapCase& t : kTaps) out.push_back({t, s});
    return out;
}

class ResultsButtons : public ResultsScenes, public ::testing::WithParamInterface<TapOnSize> {};

TEST_P(ResultsButtons, TappingTheButtonGoesOn) {
    const TapCase& c = GetParam().tap;
    open(c.scene, 7, 500, 1000, 7, GetParam().size);
    // The buttons wait outside the screen until their motion ends, so a tap before this would miss
    // them.
    settle();
    tap(texture(c.button));
    // tap() steps a single frame, so the new scene has to be in place by the end of it.
    EXPECT_EQ(world().sceneName(), c.leadsTo);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.levelAfter);
    EXPECT_EQ(PlayerPrefs::GetString("ComeFrom"), c.comeFromAfter);
    // 1000 + 500, whichever scene the button led to: leaving the screen must not bank a second
    // time.
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 1500) << "the points were banked exactly once";
}

// Names such as Next_1280x800 are unique for each pair, which gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Taps, ResultsButtons, ::testing::ValuesIn(tapsOnEverySize()), [](const auto& info) {
    return std::string(info.param.tap.name) + "_" + sizeName(info.param.size);
});

TEST_F(ResultsScenes, TheNextButtonCannotBeTappedBeforeItArrives) {
    open("LevelComplete", 7, 0, 0, 7);
    // Where the button will be once it has slid in, tapped while it is still on its way.
    const glm::vec2 landing{(0.4f * Screen::width) + 130.0f * Screen::width / 1280,
                            0.28f * Screen::height + 36.0f * Screen::height / 800};
    Input::queuePointer(landing, true);
    Input::queuePointer(landing, false);
    step();
    EXPECT_EQ(world().sceneName(), "LevelComplete");
    // A tap that counted would have loaded CrocSelection and raised the level to 8.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7);
}

// ------------------------------------------------------------------ captions in every language

// The game's own translation table, one language's column of it.
void installLanguage(int column) {
    std::string table;
    // Without the table nothing is installed and the helper ends here, leaving the test to run on.
    ASSERT_TRUE(Assets::readText(Assets::path("text/MultiLanguageData.txt"), table));
    // Shared, because the function installed below outlives this call and keeps the map alive
    // through its own copy of the pointer.
    auto texts = std::make_shared<std::map<std::string, std::string>>();
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        // Cell 0 holds the key and the languages follow it, so column 0 reads cells[1] and column
        // 4 needs at least six cells. A row too short for the language is skipped, and its key
        // then counts as unknown. If a key appears twice, the later row wins.
        if (static_cast<int>(cells.size()) > column + 1) (*texts)[cells[0]] = cells[static_cast<size_t>(column) + 1];
    }
    Translations::install([texts](const std::string& key) {
        const auto it = texts->find(key);
        // An unknown key gives an empty text, which the caption test checks for before it measures
        // anything.
        return it == texts->end() ? std::string() : it->second;
    });
}

TEST_F(ResultsScenes, TheScoreCaptionsFitTheirTagsInEveryLanguage) {
    for (int language = 0; language < 5; ++language) {
        for (const ScreenSize& size : kSizes) {
            // Has to come before open(), since the captions get their words while the scene
            // starts.
            installLanguage(language);
            open("LevelComplete", 3, 120, 900, 0, size);
            settle();
            for (const char* caption : {"Screen/scoreGui", "Screen/totalGui"}) {
                const std::string where = std::string(caption) + " in language " + std::to_string(language) + " at " +
                                          sizeName(size) + ": \"" + text(caption)->text + "\"";
                // An empty caption would fit any tag, so it must fail here and not pass the width
                // check.
                ASSERT_FALSE(text(caption)->text.empty()) << where;
                const ScreenRect words = text(caption)->screenRect();
                const ScreenRect tag = texture(std::string(caption) + "/Tag")->screenRect();
                // The words may fill 94 percent of the tag, plus one pixel for rounding: a tag 200
                // pixels wide allows 189.
                EXPECT_LE(words.width, tag.width * 0.94f + 1) << where << " is wider than its tag";
                EXPECT_NEAR(words.centre().x, tag.centre().x, 2) << where;
                if (language == 0) {
                    // Whole-number division, so a page 1280 pixels wide gives 36. The small
                    // addition keeps a width that comes out just under a whole number from being
                    // cut down to the one below.
                    EXPECT_EQ(text(caption)->fontSize, static_cast<int>(PageLayout::size().x + 1e-3f) / 35)
                        << where << ": an English caption keeps its size";
                }
            }
        }
    }
}

// The first column of a button's picture where its label's white core shows, as a screen x
// when the picture is drawn in `drawn`.
float labelStart(const std::string& picture, const ScreenRect& drawn) {
    const Image& image = PictureLibrary::image(picture);
    // Columns are the outer loop, so the first match is the leftmost bright pixel at any height,
    // and the search can stop there.
    for (int x = 0; x < image.width; ++x)
        for (int y = 0; y < image.height; ++y) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + x) * 4];
            // All four bytes must be high, alpha included, so neither coloured areas nor half
            // transparent edges count as label. A match in column 64 of a picture 256 wide, drawn
            // at x 100 and 512 wide, gives 100 + 512 * 0.25 = 228.
            if (p[0] > 235 && p[1] > 235 && p[2] > 235 && p[3] > 235)
                return drawn.x + drawn.width * static_cast<float>(x) / static_cast<float>(image.width);
        }
    // Not a possible result for a label on the screen, so the caller can tell a picture without
    // one.
    return -1;
}

TEST_F(ResultsScenes, TheButtonsWordsStayClearOfTheirBadgesInEveryLanguage) {
    struct Buttons {
        const char* scene;
        std::vector<std::string> paths;
    };
    const Buttons screens[] = {
        {"LevelComplete", {"Screen/NextButton", "Screen/Replay", "Screen/Home", "Screen/MGames", "Screen/Share"}},
        {"LevelFail", {"Screen/RetryButton", "Screen/Mgames", "Screen/Home"}},
    };
    for (const Buttons& screen : screens) {
        open(screen.scene, 3, 120, 900);
        // Buttons and badges must be at their final places, because the label's position is worked
        // out from the button's rectangle on the screen.
        settle();
        for (const std::string& path : screen.paths) {
            const GUITexture* button = texture(path);
            const GUITexture* badge = texture(path + "/Badge");
            const auto* languages = object(path)->GetComponent<SpriteeObserver>();
            ASSERT_NE(button, nullptr);
            ASSERT_NE(badge, nullptr);
            ASSERT_NE(languages, nullptr);
            // One picture for each of the five languages. A missing one would otherwise go
            // unmeasured without notice.
            ASSERT_EQ(languages->sourceSprites.size(), 5u) << path;
            // Measures each language's picture inside the same button rectangle, so the language
            // never has to be switched nor the scene loaded again.
            for (const std::string& picture : languages->sourceSprites) {
                const float start = labelStart(picture, button->screenRect());
                ASSERT_GT(start, 0) << picture << ": no label";
                const ScreenRect b = badge->screenRect();
                // The label may begin right at the badge's right edge but not to the left of it.
                EXPECT_GE(start, b.x + b.width) << picture << ": the words run under the badge";
            }
        }
    }
}

}  // namespace
