// The preference store: exact keys, absent reads, persistence across runs, bad files kept
// aside, and values it cannot hold (out of 32 bits, of another type) set aside one by one.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/EngineFixture.h"

using eng::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// Adds nothing to the engine fixture but gives these tests their own suite name and
// PlayerPrefsValuesTest a base.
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
    // A stored value of the other type is not converted: "lots" reads as 0, and the number 1 below
    // reads as an empty string rather than "1".
    PlayerPrefs::SetString("totalscore", "lots");
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 0);
    PlayerPrefs::SetInt("Sound", 1);
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "");
}

TEST_F(PlayerPrefsTest, FlushedAtEndOfFrameAndKeptAcrossRestart) {
    PlayerPrefs::SetInt("totalscore", 25000);
    PlayerPrefs::SetString("isDino2Lock", "false");
    EXPECT_TRUE(PlayerPrefs::dirty());
    // Setting a value marks the store dirty, and the frame's end writes it without an explicit
    // save call.
    step(1);
    EXPECT_FALSE(PlayerPrefs::dirty()) << "a frame that changed the store writes it";
    ASSERT_TRUE(fs::exists(PlayerPrefs::filePath()));
    // No temporary file may be left beside the store once the write is done.
    EXPECT_FALSE(fs::exists(PlayerPrefs::filePath() + ".tmp"));
    // After this the values must come from the file, not from memory.
    restart();
    EXPECT_EQ(PlayerPrefs::GetInt("totalscore"), 25000);
    EXPECT_EQ(PlayerPrefs::GetString("isDino2Lock"), "false");
}

TEST_F(PlayerPrefsTest, UnreadableFileIsKeptAsideAndStoreStartsEmpty) {
    // Four ways to be unusable: broken JSON, valid JSON that is not an object, an object whose one
    // value is a fraction, and raw control bytes.
    const char* garbage[] = {"{not json", "[1,2]", "{\"a\": 1.5}", "\x01\x02\x03"};
    for (const char* g : garbage) {
        // Every round first puts a good value on disk, so that its absence after the next boot
        // shows the store started empty.
        PlayerPrefs::SetInt("keep", 1);
        step(1);
        const std::string file = PlayerPrefs::filePath();
        // The run ends before the file is overwritten, so the garbage is what the next boot finds.
        eng::AppRunner::shutdown();
        { std::ofstream(file, std::ios::trunc) << g; }
        // The block above has closed the stream by now, so the text is on disk before the store
        // loads it.
        eng::AppRunner::bootHeadless(data_.path(), &test::registerEverything);
        EXPECT_FALSE(PlayerPrefs::HasKey("keep")) << g;
        int aside = 0;
        for (auto& e : fs::directory_iterator(data_.path()))
            if (e.path().filename().string().find("prefs.json.unreadable") == 0) {
                // Counts names that begin with the prefix, whatever follows it.
                ++aside;
                std::ifstream in(e.path());
                std::string content((std::istreambuf_iterator<char>(in)), {});
                EXPECT_EQ(content, g) << "the unreadable file is kept as it was";
                // Removed so that the next round counts just its own copy.
                fs::remove(e.path());
            }
        EXPECT_EQ(aside, 1) << g;
    }
}

class PlayerPrefsValuesTest : public PlayerPrefsTest {
protected:
    // Starts the next run on a store file of this text.
    void startWith(const std::string& text) {
        const std::string file = PlayerPrefs::filePath();
        eng::AppRunner::shutdown();
        // Empties the whole data directory, so copies set aside in an earlier round of a loop are
        // not counted again.
        for (auto& e : fs::directory_iterator(data_.path())) fs::remove_all(e.path());
        { std::ofstream(file, std::ios::trunc) << text; }
        // Taken before the boot, which loads the store and logs its warnings. With 40 lines logged
        // so far it is 41, the first line of the new run.
        firstLine_ = eng::Log::lineCount() + 1;
        eng::AppRunner::bootHeadless(data_.path(), &test::registerEverything);
    }
    // Returns the full text of each copy set aside, in the directory's order, which is not
    // specified.
    std::vector<std::string> asideCopies() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(data_.path()))
            if (e.path().filename().string().find("prefs.json.unreadable") == 0) {
                std::ifstream in(e.path());
                out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return out;
    }
    int warningsNaming(const std::string& key) const {
        int n = 0;
        // The key is searched for with its quotes, so a warning about 'LevelUnlock' does not count
        // for 'Level'. The comparison yields 0 or 1, which is added to the count.
        for (const auto& l : eng::Log::since(firstLine_))
            n += l.level == eng::LogLevel::Warning && l.text.find("'" + key + "'") != std::string::npos;
        return n;
    }
    size_t firstLine_ = 1;
};

TEST_F(PlayerPrefsValuesTest, IntegersOutOf32BitsAreUnreadableNotWrapped) {
    // One below the smallest and one above the largest 32-bit value, then a larger one, the
    // largest unsigned 64-bit integer, and a number no integer type holds.
    const char* values[] = {"-2147483649", "2147483648", "99999999999", "18446744073709551615", "1e300"};
    for (const char* v : values) {
        SCOPED_TRACE(v);
        // The bad value sits beside two good ones, which must survive it.
        const std::string text = std::string(R"({"LevelUnlock": )") + v + R"(, "Level": 3, "Sound": "on"})";
        startWith(text);
        EXPECT_FALSE(PlayerPrefs::HasKey("LevelUnlock"));
        EXPECT_EQ(PlayerPrefs::GetInt("LevelUnlock"), 0) << "the type's default";
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
        EXPECT_EQ(PlayerPrefs::GetString("Sound"), "on");
        EXPECT_EQ(warningsNaming("LevelUnlock"), 1);
        EXPECT_EQ(asideCopies(), std::vector<std::string>{text});
        // Written back without it at the end of the first frame, so the next run copies nothing.
        step(1);
        eng::AppRunner::shutdown();
        eng::AppRunner::bootHeadless(data_.path(), &test::registerEverything);
        // Still the copy from the first boot; a second would mean the bad value was written back.
        EXPECT_EQ(asideCopies().size(), 1u);
        EXPECT_EQ(PlayerPrefs::snapshot(), (nlohmann::json{{"Level", 3}, {"Sound", "on"}}));
    }
}

TEST_F(PlayerPrefsValuesTest, TheEdgesOf32BitsReadExactly) {
    startWith(R"({"low": -2147483648, "high": 2147483647})");
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would give a wider type.
    EXPECT_EQ(PlayerPrefs::GetInt("low"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("high"), 2147483647);
    EXPECT_TRUE(asideCopies().empty());
}

TEST_F(PlayerPrefsValuesTest, OneWronglyTypedValueCostsOnlyItself) {
    const std::string text =
        R"({"totalscore": 25000, "isDino2Lock": false, "LevelUnlock": 6, "isDino3Lock": "true", "Sound": [1], "Level": null})";
    startWith(text);
    // The string "true" is kept while the bare false is dropped: the store holds integers and
    // strings, not booleans, arrays or nulls.
    EXPECT_EQ(PlayerPrefs::snapshot(),
              (nlohmann::json{{"totalscore", 25000}, {"LevelUnlock", 6}, {"isDino3Lock", "true"}}));
    for (const char* key : {"isDino2Lock", "Sound", "Level"}) EXPECT_EQ(warningsNaming(key), 1) << key;
    EXPECT_EQ(warningsNaming("totalscore"), 0);
    // Three bad values still lead to one copy.
    EXPECT_EQ(asideCopies(), std::vector<std::string>{text}) << "the whole file, once";
}

}  // namespace
