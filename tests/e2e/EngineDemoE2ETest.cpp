// The real binary on the engine demo scene, driven through the automation protocol, headless
// and in a window under Xvfb.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/ImageIO.h"
#include "support/GameProcess.h"

using nlohmann::json;

namespace {

// Each test runs the binary as its own process on a temporary data directory and exchanges JSON
// commands with it, checking answers as it goes. Frames pass by step commands, so input is sent
// first, then a step, then the result is read back. The first test also starts a second process on
// the same directory, once the first has quit, to find the stored prefs again.
TEST(EngineDemoE2E, HeadlessSessionThroughTheProtocol) {
    test::TempDir data;
    test::GameProcess game(data.path(), {"--headless", "--scene", "EngineDemo"});
    json a = game.state();
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_EQ(a["scene"], "EngineDemo");
    EXPECT_EQ(a["frame"], 0);

    // Malformed lines answer with an error and the session goes on.
    for (const char* bad : {"garbage", "{\"cmd\":", "{\"cmd\":\"warp\"}", "[]"}) {
        a = game.sendLine(bad);
        // The default here is true, so an answer with no "ok" at all fails too; the success checks
        // default to false for the same reason.
        EXPECT_FALSE(a.value("ok", true)) << bad;
        EXPECT_TRUE(a.contains("error")) << bad;
    }

    // The count stood at 0 before the bad lines, so exactly 120 also shows that they used up no
    // frame.
    a = game.step(120);
    EXPECT_EQ(a["frame"], 120);
    a = game.send({{"cmd", "objects"}, {"name", "Crate"}});
    ASSERT_EQ(a["objects"].size(), 1u);
    EXPECT_NEAR(a["objects"][0]["position"][1].get<double>(), 0.5, 0.1) << "the crate fell and rests on the floor";
    a = game.send({{"cmd", "field"}, {"object", "Zone"}, {"component", "DemoTrigger"}, {"field", "entered"}});
    EXPECT_EQ(a["value"], 1) << "the crate passed the trigger once";

    a = game.send({{"cmd", "tap"}, {"object", "HUD/Button"}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
    // The tap gets one frame to act before the label's text is read.
    game.step(1);
    a = game.send({{"cmd", "field"}, {"object", "HUD/Label"}, {"component", "GUIText"}, {"field", "text"}});
    EXPECT_EQ(a["value"], "Pressed 1 time");
    EXPECT_TRUE(game.logContains("Sound: Button"));

    a = game.send({{"cmd", "prefs"}, {"set", {{"Level", 4}, {"Sound", "Off"}}}});
    EXPECT_EQ(a["prefs"]["Level"], 4);
    EXPECT_EQ(game.quit(), 0);

    // The store was saved on quit and is there for the next run.
    test::GameProcess again(data.path(), {"--headless", "--scene", "EngineDemo"});
    // Read before any step, so the values come from the store and not from play.
    a = again.state();
    EXPECT_EQ(a["prefs"]["Level"], 4);
    EXPECT_EQ(a["prefs"]["Sound"], "Off");
    EXPECT_EQ(again.quit(), 0);
}

TEST(EngineDemoE2E, BadCommandLineIsRefused) {
    test::TempDir data;
    test::GameProcess game(data.path(), {"--headless", "--size", "tiny"});
    EXPECT_NE(game.quit(5), 0);
    test::GameProcess missing(data.path(), {"--headless", "--scene", "NoSuchScene"});
    EXPECT_NE(missing.quit(5), 0);
}

TEST(EngineDemoE2E, WindowedScreenshotShowsTheScene) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    test::TempDir data;
    test::GameProcess game(data.path(), {"--scene", "EngineDemo"});
    ASSERT_TRUE(game.step(30).value("ok", false));
    const std::string shot = data.path() + "/demo.png";
    json a = game.send({{"cmd", "screenshot"}, {"path", shot}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
    eng::Image img;
    ASSERT_TRUE(eng::ImageIO::load(shot, img, nullptr));
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 800);
    // Sky at the top, grass at the bottom, the red ball somewhere: not a blank frame.
    auto px = [&](int x, int y) { return img.at(x, y); };
    // Row 0 is the top of the image: y 20 lies near the upper edge, y 780 of 800 near the lower.
    const auto sky = px(640, 20);
    EXPECT_GT(static_cast<int>(sky.b), sky.r + 40) << "sky is blue";
    const auto grass = px(100, 780);
    EXPECT_GT(static_cast<int>(grass.g), grass.r + 40) << "floor is green";
    int red = 0;
    // Every fourth pixel both ways makes 320 x 200 = 64000 samples; more than 50 hits stand for
    // roughly 800 red pixels, so a few stray ones are not enough.
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            const auto p = px(x, y);
            if (p.r > 150 && p.g < 80 && p.b < 80) ++red;
        }
    EXPECT_GT(red, 50) << "the red ball is drawn";
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
