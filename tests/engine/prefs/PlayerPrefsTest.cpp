// The preference store: exact keys, absent reads, persistence across runs, bad files kept aside.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/app/AppRunner.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/EngineFixture.h"

using eng::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public test::EngineFixture {};

TEST_F(PlayerPrefsTest, AbsentKeysReadDefaultsAndKeysAreExact) {
    EXPECT_EQ(PlayerPrefs::GetInt("LevelScore"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelUnlock"));
    PlayerPrefs::SetInt("Level", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 0) << "keys are case-sensitive";
    EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
    PlayerPrefs::DeleteKey("Level");
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
}

TEST_F(PlayerPrefsTest, WrongTypeReadsAsEmpty) {
    PlayerPrefs::SetString("totalscore", "lots");
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 0);
    PlayerPrefs::SetInt("Sound", 1);
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "");
}

TEST_F(PlayerPrefsTest, FlushedAtEndOfFrameAndKeptAcrossRestart) {
    PlayerPrefs::SetInt("totalscore", 25000);
    PlayerPrefs::SetString("isDino2Lock", "false");
    EXPECT_TRUE(PlayerPrefs::dirty());
    step(1);
    EXPECT_FALSE(PlayerPrefs::dirty()) << "a frame that changed the store writes it";
    ASSERT_TRUE(fs::exists(PlayerPrefs::filePath()));
    EXPECT_FALSE(fs::exists(PlayerPrefs::filePath() + ".tmp"));
    restart();
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 25000);
    EXPECT_EQ(PlayerPrefs::GetString("isDino2Lock"), "false");
}

TEST_F(PlayerPrefsTest, UnreadableFileIsKeptAsideAndStoreStartsEmpty) {
    const char* garbage[] = {"{not json", "[1,2]", "{\"a\": 1.5}", "\x01\x02\x03"};
    for (const char* g : garbage) {
        PlayerPrefs::SetInt("keep", 1);
        step(1);
        const std::string file = PlayerPrefs::filePath();
        eng::AppRunner::shutdown();
        { std::ofstream(file, std::ios::trunc) << g; }
        eng::AppRunner::bootHeadless(data_.path(), &test::registerEverything);
        EXPECT_FALSE(PlayerPrefs::HasKey("keep")) << g;
        int aside = 0;
        for (auto& e : fs::directory_iterator(data_.path()))
            if (e.path().filename().string().find("prefs.json.unreadable") == 0) {
                ++aside;
                std::ifstream in(e.path());
                std::string content((std::istreambuf_iterator<char>(in)), {});
                EXPECT_EQ(content, g) << "the unreadable file is kept as it was";
                fs::remove(e.path());
            }
        EXPECT_EQ(aside, 1) << g;
    }
}

}  // namespace
