// The automation protocol's "resize": the run's screen changes as a player's window would,
// portrait windows letter-boxed, and bad sizes refused.
#include <gtest/gtest.h>

#include "engine/app/Automation.h"
#include "engine/app/Backend.h"
#include "engine/core/Screen.h"
#include "support/EngineFixture.h"

using namespace eng;
using Json = nlohmann::json;

namespace {

// Sends JSON resize lines to an Automation whose resize callback leads to a Backend, then checks
// both the reply and the static Screen. An accepted request answers with the game's screen and the
// window, which differ when the picture is letter-boxed. Screen outlives the test, so TearDown
// puts back 1280 by 800, the size the refusal test expects to find.
class ResizeCommandTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // As a headless run installs it.
        automation_.resize = [this](int w, int h, std::string& error) { return backend_.resize(w, h, error); };
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Screen::setWindow(1280, 800);
    }
    Json send(const std::string& line) { return automation_.handleLine(line); }
    Automation automation_;
    Backend backend_;
};

TEST_F(ResizeCommandTest, TheScreenTakesTheNewSizeAndAPortraitWindowIsLetterBoxed) {
    struct Case {
        const char* line;
        int width, height, windowWidth, windowHeight;
    };
    // The two wide windows are used whole. The 800 by 1280 one keeps its width but gets a screen
    // only 500 high: 800 / 500 = 1.6, the same shape as 1280 by 800.
    const Case cases[] = {{R"({"cmd":"resize","width":2400,"height":1080})", 2400, 1080, 2400, 1080},
                          {R"({"cmd":"resize","width":960,"height":540})", 960, 540, 960, 540},
                          {R"({"cmd":"resize","width":800,"height":1280})", 800, 500, 800, 1280}};
    for (const Case& c : cases) {
        const Json a = send(c.line);
        // The default is false, so a reply without "ok" fails here; the refusal test uses true for
        // the same reason.
        ASSERT_TRUE(a.value("ok", false)) << c.line << " " << a.dump();
        EXPECT_EQ(a["screen"], Json::array({c.width, c.height})) << c.line;
        EXPECT_EQ(a["window"], Json::array({c.windowWidth, c.windowHeight})) << c.line;
        EXPECT_EQ(Screen::width, c.width);
        EXPECT_EQ(Screen::height, c.height);
    }
}

TEST_F(ResizeCommandTest, BadSizesAreRefusedAndTheScreenStays) {
    // In turn: no size at all, text for a number, a fraction, a width too small and a height too
    // large. The last has an acceptable width, which must not be applied on its own.
    const char* bad[] = {R"({"cmd":"resize"})", R"({"cmd":"resize","width":"wide","height":600})",
                         R"({"cmd":"resize","width":1000.5,"height":600})",
                         R"({"cmd":"resize","width":10,"height":600})",
                         R"({"cmd":"resize","width":1000,"height":100000})"};
    for (const char* line : bad) {
        const Json a = send(line);
        EXPECT_FALSE(a.value("ok", true)) << line;
        EXPECT_EQ(Screen::width, 1280) << line;
    }
    // No resize callback is set on this one, so even a well-formed request has to be refused.
    Automation without;
    EXPECT_FALSE(without.handleLine(R"({"cmd":"resize","width":1000,"height":600})").value("ok", true))
        << "a run that cannot resize says so";
}

}  // namespace
