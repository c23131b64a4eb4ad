// Every real screen laid out on every landscape size the game supports, and on a portrait
// window (letter-boxed): texts inside the pictures they sit on, buttons clear of each other
// and of the screen's edges, nothing shown half off the screen, pictures keeping their shape,
// and after a live resize the same rectangles as a fresh start at the new size.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/PageLayout.h"
#include "engine/ui/UIElement.h"
#include "frontend/FrontendFixture.h"

using namespace eng;

namespace {

// Brings each screen of a table to the state a player sees, at several window sizes, and measures
// the rectangles of what is drawn there. For every case start sets the window and the stored
// progress, opens the scene and runs the table's `reach` steps; checkLayout then applies the same
// rules to pictures, texts, buttons and holders. The window size and the preferences are shared by
// the whole program, so the order is fixed: size and progress first, then the scene, and a restart
// before the next case. A second test compares rectangles by object path between a resized run and
// a fresh one.
struct Size {
    int width, height;
};

const Size kSizes[] = {{960, 540}, {1280, 800}, {2400, 1080}, {3200, 1440}, {800, 1280}};

std::string name(const Size& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Cuts the numbers to whole pixels for the messages; the comparisons use the full values.
std::string describe(const ScreenRect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
}

// `slack` widens the outer rectangle on all four sides. The usual one pixel forgives rounding: an
// inner left edge at -0.6 still lies within a screen that begins at 0. Callers that need an exact
// answer pass 0.
bool within(const ScreenRect& inner, const ScreenRect& outer, float slack = 1) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// Strict comparisons, so rectangles that share just an edge do not overlap.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The playing area and not the window: an 800x1280 window gives 800x500 here, without the bars.
ScreenRect screenRect() { return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}; }

// A screen as the player reaches it: its scene, what the player does to get there, the
// buttons on it and the pictures that hold other elements.
struct ScreenCase {
    const char* title;
    const char* scene;
    std::function<void(fronttest::FrontendFixture&)> reach;  // after the scene's first frame
    std::vector<const char*> buttons;                        // object names
    std::vector<std::pair<const char*, const char*>> holds;  // {inner, outer} object names
};

// Opens some helpers of the fixture to the outside, because the steps in the screen table are free
// functions and could not call protected members.
class ScreenLayoutTest : public fronttest::FrontendFixture {
public:
    using FrontendFixture::stepSeconds;
    using FrontendFixture::stepUntilScene;
    using FrontendFixture::tap;

    // Names can repeat within a scene, so an active object wins over a hidden one. The second pass
    // still finds an object that is switched off; null means that there is none at all.
    GameObject* named(const std::string& n) const {
        for (GameObject* o : eng::World::current().allObjects())
            if (o->name == n && o->activeInHierarchy()) return o;
        for (GameObject* o : eng::World::current().allObjects())
            if (o->name == n) return o;
        return nullptr;
    }
    // An object can carry several of these components; the picture is preferred to the text, and
    // UIElement comes last. Null if the object is missing or has none of them.
    const ScreenElement* element(const std::string& n) const {
        GameObject* o = named(n);
        if (!o) return nullptr;
        if (auto* t = o->GetComponent<GUITexture>()) return t;
        if (auto* t = o->GetComponent<GUIText>()) return t;
        return o->GetComponent<UIElement>();
    }

protected:
    void TearDown() override {
        FrontendFixture::TearDown();
        // The window size outlives the test, so later tests get the usual one back.
        Screen::setWindow(1280, 800);
    }

    void start(const ScreenCase& c, Size size) {
        Screen::setWindow(size.width, size.height);
        // Stored before the scene opens, since screens read these values as they start. 15 shows
        // every level tile, and level 3 makes "level1" open with its mission panel instead of the
        // help. The six-digit total gives the score text a long number to fit.
        PlayerPrefs::SetInt("LevelUnlock", 15);
        PlayerPrefs::SetInt("Level", 3);
        PlayerPrefs::SetInt("LevelScore", 1200);
        PlayerPrefs::SetInt("totalscore", 125000);
        open(c.scene);
        if (c.reach) c.reach(*this);
    }

    // Shown page elements: pictures and texts that are drawn.
    struct Shown {
        std::vector<GUITexture*> pictures;
        std::vector<GUIText*> texts;
    };
    static Shown shown() {
        Shown s;
        for (GameObject* o : eng::World::current().allObjects()) {
            if (!o->activeInHierarchy()) continue;
            // Elements that are switched off, off the page or almost transparent take no part in
            // the layout rules.
            if (auto* t = o->GetComponent<GUITexture>(); t && t->shown() && t->onPage && t->color.a > 0.01f)
                s.pictures.push_back(t);
            // Checked apart from the picture, because one object may have both. An empty text has
            // nothing that could overflow.
            if (auto* x = o->GetComponent<GUIText>();
                x && x->shown() && x->onPage && x->color.a > 0.01f && !x->text.empty())
                s.texts.push_back(x);
        }
        return s;
    }

    // Every rectangle of the screen by object path, to compare two layouts.
    static std::map<std::string, ScreenRect> rectangles() {
        std::map<std::string, ScreenRect> out;
        const Shown s = shown();
        for (GUITexture* t : s.pictures) out[t->gameObject()->path()] = t->screenRect();
        // The suffix keeps the text of an object from replacing the picture stored under the same
        // path.
        for (GUIText* t : s.texts) out[t->gameObject()->path() + "#text"] = t->screenRect();
        return out;
    }

    // Applies the rules in four rounds: pictures, texts, buttons and holders. The ASSERT lines
    // leave just this function, so the calling loop still restarts and goes on with the next case.
    void checkLayout(const ScreenCase& c, const std::string& where) {
        const ScreenRect screen = screenRect();
        const Shown s = shown();
        for (GUITexture* t : s.pictures) {
            const ScreenRect r = t->screenRect();
            const std::string what = where + " " + t->gameObject()->path() + " " + describe(r);
            // Backdrops follow the opposite rule: they have to cover the screen, may reach beyond
            // it and may be stretched, so the remaining checks are skipped for them.
            if (PageLayout::isBackdrop(t->referenceSize)) {
                EXPECT_TRUE(within(screen, r)) << what << " is a backdrop and covers the screen";
                continue;
            }
            // Shown whole or parked wholly off the screen: never cut by its edge.
            if (overlap(r, screen)) {
                EXPECT_TRUE(within(r, screen)) << what << " is cut by the screen's edge";
            }
            // A width of 0 means that no size was given for the reference page; that is accepted
            // while the picture is parked outside.
            EXPECT_TRUE(t->referenceSize.x > 0 || !overlap(r, screen))
                << what << " is on screen but was never sized for it";
            if (t->referenceSize.x > 0 && t->referenceSize.y > 0) {
                EXPECT_NEAR(r.width / r.height, t->referenceSize.x / t->referenceSize.y, 0.01f) << what << " squashed";
            }
        }
        for (GUIText* x : s.texts) {
            const ScreenRect r = x->screenRect();
            const std::string what =
                where + " text '" + x->text + "' of " + x->gameObject()->path() + " " + describe(r);
            // Texts of parked panels lie outside the screen and are left out.
            if (!overlap(r, screen)) continue;
            EXPECT_TRUE(within(r, screen)) << what << " is cut by the screen's edge";
            EXPECT_GT(x->fontDivisor, 0) << what << " keeps a fixed font on a scaled page";
            // The picture right behind the text's centre holds the whole text.
            const GUITexture* under = nullptr;
            // Of the pictures behind the text that contain its centre, the nearest in depth is
            // taken. With pictures at depths 1 and 3 under a text at 5, the one at 3 has to hold
            // it. Backdrops do not count.
            for (GUITexture* t : s.pictures)
                if (t->depth() < x->depth() && !PageLayout::isBackdrop(t->referenceSize) &&
                    t->screenRect().contains(r.centre()) && (!under || t->depth() > under->depth()))
                    under = t;
            // A text with no picture behind it has to satisfy the screen check alone.
            if (under) {
                EXPECT_TRUE(within(r, under->screenRect()))
                    << what << " overflows " << under->gameObject()->path() << " " << describe(under->screenRect());
            }
        }
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            const ScreenElement* a = element(c.buttons[i]);
            ASSERT_NE(a, nullptr) << where << " " << c.buttons[i];
            const ScreenRect ra = a->screenRect();
            // Stricter than for pictures: no slack, and an edge exactly on the border fails as
            // well, so a button at x = 0 is reported.
            EXPECT_TRUE(within(ra, screen, 0) && ra.x > 0 && ra.y > 0 && ra.x + ra.width < screen.width &&
                        ra.y + ra.height < screen.height)
                << where << " button " << c.buttons[i] << " " << describe(ra) << " touches the screen's edge";
            // Starts after i, so each pair is compared once and no button with itself.
            for (size_t j = i + 1; j < c.buttons.size(); ++j) {
                const ScreenElement* b = element(c.buttons[j]);
                ASSERT_NE(b, nullptr) << where << " " << c.buttons[j];
                EXPECT_FALSE(overlap(ra, b->screenRect()))
                    << where << " buttons " << c.buttons[i] << " " << describe(ra) << " and " << c.buttons[j] << " "
                    << describe(b->screenRect()) << " overlap";
            }
        }
        for (const auto& [inner, outer] : c.holds) {
            const ScreenElement* a = element(inner);
            const ScreenElement* b = element(outer);
            ASSERT_TRUE(a && b) << where << " " << inner << " in " << outer;
            // Inside, and clear of the holder's rim by a little.
            const ScreenRect o = b->screenRect();
            // The rim grows with the page. At a scale of 0.5 it is 2 pixels, and the core is 4
            // pixels narrower and lower than its holder.
            const float rim = 4 * PageLayout::scale();
            const ScreenRect core{o.x + rim, o.y + rim, o.width - 2 * rim, o.height - 2 * rim};
            EXPECT_TRUE(within(a->screenRect(), core, 0)) << where << " " << inner << " " << describe(a->screenRect())
                                                          << " not inside " << outer << " " << describe(o);
        }
    }
};

// Declared ahead of its body because the steps in the table below call it.
void settle(fronttest::FrontendFixture& f, float seconds);

// Waiting times belong to the cases: a panel that is still travelling would be cut by the screen's
// edge and fail the check. Where a case needs a tap, the panel with that button has to settle
// first.
const ScreenCase kScreens[] = {
    {"menu",
     "Menu",
     [](fronttest::FrontendFixture& f) { settle(f, 3.5f); },
     {"Play", "Settings", "MGamesMenu", "LBoardMenu", "AchMenu"},
     {}},
    {"settings",
     "Menu",
     [](fronttest::FrontendFixture& f) {
         settle(f, 3.5f);
         static_cast<ScreenLayoutTest&>(f).tap("MenuScreen/Settings");
         settle(f, 3.5f);
     },
     {"HomeSet", "SoundSet", "MGamesSet"},
     {}},
    {"showroom",
     "CrocSelection",
     [](fronttest::FrontendFixture& f) { settle(f, 2.5f); },
     {"Back", "TotalScoreTexture", "SelectDino", "ArrowRight", "SelectBtn"},
     {{"TotalScoreText", "TotalScoreTexture"}}},
    {"level grid",
     "LevelSelection",
     [](fronttest::FrontendFixture& f) { settle(f, 2.5f); },
     {"backGui", "Level1", "Level2", "Level5", "Level6", "Level11", "Level15"},
     {{"Level1", "Board"}, {"Level15", "Board"}}},
    {"mission panel",
     "level1",
     [](fronttest::FrontendFixture& f) { settle(f, 0.5f); },
     {"missionclose"},
     {{"missionclose", "mission"}}},
    {"help panel",
     "LevelSelection",
     [](fronttest::FrontendFixture& f) {
         auto& t = static_cast<ScreenLayoutTest&>(f);
         settle(f, 1.0f);
         // The tap stores level 1 in place of the 3 set by start, and coming from the grid is what
         // brings up the help.
         t.tap("LevelScreen/Tiles/Level1");  // level 1 from the grid opens with its help
         t.stepUntilScene("level1");
         settle(f, 0.5f);
         const ScreenElement* help = t.element("helpbg");
         // Without this check the layout of another panel could be measured in its place.
         EXPECT_TRUE(help && help->shown()) << "the help panel is up";
     },
     {"helpclose"},
     {{"helpclose", "helpbg"}}},
    {"level",
     "level1",
     [](fronttest::FrontendFixture& f) {
         settle(f, 0.5f);
         // The mission panel opens first and has to be closed before the controls of the level are
         // measured; the pause case takes the same way.
         static_cast<ScreenLayoutTest&>(f).tap("MissionPanel/missionclose");
         settle(f, 0.5f);
     },
     {"PauseHUD", "AttackButn", "JoysticBg"},
     {{"ScoreHUD", "ScoreFrame"}, {"Time_Text", "TimeFrame"}}},
    {"pause",
     "level1",
     [](fronttest::FrontendFixture& f) {
         settle(f, 0.5f);
         static_cast<ScreenLayoutTest&>(f).tap("MissionPanel/missionclose");
         settle(f, 0.5f);
         static_cast<ScreenLayoutTest&>(f).tap("PauseScreen/PauseHUD");
         settle(f, 0.2f);
     },
     {"Resume", "Restart", "HomePause"},
     {{"Resume", "PauseBoard"}, {"Restart", "PauseBoard"}, {"HomePause", "PauseBoard"}}},
    {"level complete",
     "LevelComplete",
     [](fronttest::FrontendFixture& f) { settle(f, 1.5f); },
     {"NextButton", "Replay", "Home", "MGames", "Share"},
     {{"ScoreBoard", "Board"}, {"NextButton", "Board"}}},
    {"level failed",
     "LevelFail",
     [](fronttest::FrontendFixture& f) { settle(f, 1.5f); },
     {"RetryButton", "Mgames", "Home"},
     {{"RetryButton", "Board"}, {"Mgames", "Board"}, {"Home", "Board"}}},
};

// The cast holds because start, the one caller of the steps, passes a ScreenLayoutTest.
void settle(fronttest::FrontendFixture& f, float seconds) { static_cast<ScreenLayoutTest&>(f).stepSeconds(seconds); }

// Ten screens at five sizes make fifty runs. The restart at the end of each keeps stored progress
// and open panels out of the next.
TEST_F(ScreenLayoutTest, EveryScreenFitsEverySize) {
    for (const ScreenCase& c : kScreens)
        for (const Size& size : kSizes) {
            SCOPED_TRACE(std::string(c.title) + " at " + name(size));
            start(c, size);
            checkLayout(c, std::string(c.title) + " at " + name(size));
            restart();
        }
}

TEST_F(ScreenLayoutTest, APortraitWindowShowsTheLandscapeGameLetterBoxed) {
    // The area keeps the full width and a 16:10 shape: 800 * 10 / 16 = 500. The remaining 780
    // pixels are split evenly, which puts it 390 from the edge. A window wider than that, such as
    // 2400x1080, is used whole.
    Screen::setWindow(800, 1280);
    EXPECT_EQ(Screen::width, 800);
    EXPECT_EQ(Screen::height, 500);
    EXPECT_EQ(Screen::offsetY, 390);
    EXPECT_TRUE(Screen::letterBoxed());
    Screen::setWindow(2400, 1080);
    EXPECT_EQ(Screen::width, 2400);
    EXPECT_EQ(Screen::height, 1080);
    EXPECT_FALSE(Screen::letterBoxed());
}

TEST_F(ScreenLayoutTest, AfterAResizeEveryScreenMatchesAFreshStart) {
    const Size resizes[] = {{1000, 600}, {2400, 1080}, {800, 1280}};
    for (const ScreenCase& c : kScreens)
        for (const Size& size : resizes) {
            SCOPED_TRACE(std::string(c.title) + " resized to " + name(size));
            start(c, {1280, 800});
            Screen::setWindow(size.width, size.height);
            // Gives the open screen frames in which to lay itself out again for the new size.
            step(2);
            // Copies of the rectangles under their paths, so they remain usable after the restart
            // has removed the objects.
            const std::map<std::string, ScreenRect> resized = rectangles();
            checkLayout(c, std::string(c.title) + " resized to " + name(size));
            restart();
            start(c, size);
            const std::map<std::string, ScreenRect> fresh = rectangles();
            restart();
            for (const auto& [path, r] : fresh) {
                auto it = resized.find(path);
                if (it == resized.end()) {
                    ADD_FAILURE() << path << " shown on a fresh start but not after the resize";
                    // Goes on to the next element, as there is no rectangle to compare with.
                    continue;
                }
                const ScreenRect& q = it->second;
                // Position and size may each differ by less than a pixel, which leaves room for
                // rounding.
                EXPECT_TRUE(std::abs(q.x - r.x) < 1 && std::abs(q.y - r.y) < 1 && std::abs(q.width - r.width) < 1 &&
                            std::abs(q.height - r.height) < 1)
                    << path << ": resized " << describe(q) << ", fresh " << describe(r);
            }
        }
}

}  // namespace
