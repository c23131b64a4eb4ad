// The real binary's music through the SDL sound device (the dummy driver where there is no
// sound card): the menu tune starts once and runs on into the showroom, and a player who
// turned the sound off is silent from the first frame of the next run.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/GameProcess.h"

using nlohmann::json;

namespace {

int countLines(test::GameProcess& game, const std::string& text) {
    const std::vector<std::string> lines = game.logLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

bool stepUntilScene(test::GameProcess& game, const std::string& name, int maxFrames) {
    return game.stepUntil([&](const json& st) { return st.value("scene", "") == name; }, maxFrames, 5)
               .value("scene", "") == name;
}

TEST(MusicE2E, TheMenuTuneRunsOnAndSoundOffHoldsFromTheFirstFrameOfTheNextRun) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    test::TempDir data;
    {
        test::GameProcess game(data.path(), {});
        ASSERT_TRUE(stepUntilScene(game, "Menu", 3000));
        game.step(180);
        EXPECT_TRUE(game.logContains("Audio device: sdl")) << "the dummy driver's device, mixed on its thread";
        EXPECT_EQ(countLines(game, "Sound loop: MenuMusic"), 1);
        EXPECT_EQ(game.state()["volume"], 1.0);
        ASSERT_TRUE(game.send({{"cmd", "tap"}, {"object", "MenuScreen/Play"}}).value("ok", false));
        ASSERT_TRUE(stepUntilScene(game, "CrocSelection", 10));
        game.step(10);
        EXPECT_EQ(countLines(game, "Sound loop: MenuMusic"), 1) << "the showroom keeps the menu's tune";
        game.send({{"cmd", "prefs"}, {"set", {{"Sound", "Off"}}}});
        ASSERT_EQ(game.quit(), 0);
    }
    test::GameProcess game(data.path(), {});
    EXPECT_EQ(game.state()["volume"], 0.0) << "silent before the first frame";
    ASSERT_TRUE(stepUntilScene(game, "Menu", 3000));
    game.step(10);
    EXPECT_EQ(game.state()["volume"], 0.0);
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
