// The sound bank: folder order, caching, and what happens to names it cannot serve.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/SoundBank.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace {

using eng::SoundBank;
using eng::SoundClip;

// Plays a small sound bank against real files in a temporary directory. Each clip is filled with
// one marker value, so the first sample of a served clip tells which file it came from. The
// fixture writes its clips into two folders and then hands both to the bank, and the tests change
// files, paths or scenes between lookups to see what is cached, skipped or forgotten. Warnings are
// counted from a mark taken in the log just before the lookups.
void writeClip(const std::string& folder, const std::string& name, int16_t marker, size_t frames = 4) {
    std::filesystem::create_directories(folder);
    SoundClip c;
    c.sampleRate = 22050;
    c.samples.assign(frames, marker);
    std::string error;
    ASSERT_TRUE(eng::WavFile::write(folder + "/" + name + ".wav", c, error)) << error;
}

size_t warningsSince(size_t line, const std::string& containing) {
    size_t n = 0;
    for (const eng::LogLine& l : eng::Log::since(line))
        if (l.level == eng::LogLevel::Warning && l.text.find(containing) != std::string::npos) ++n;
    return n;
}

class SoundBankTest : public ::testing::Test {
protected:
    // "Both" lies in the two folders with different markers, 1 and 2, while "OnlyAssets" is just
    // in the second, so one lookup of each shows precedence and fallback.
    void SetUp() override {
        first_ = dir_.path() + "/generated";
        second_ = dir_.path() + "/assets";
        writeClip(first_, "Both", 1);
        writeClip(second_, "Both", 2);
        writeClip(second_, "OnlyAssets", 3);
        bank_.setSearchPaths({first_, second_});
    }
    // Declared first and so destroyed last: the folder outlives the bank that reads from it.
    test::TempDir dir_;
    std::string first_, second_;
    SoundBank bank_;
};

TEST_F(SoundBankTest, EarlierFoldersWinAndLaterOnesFillIn) {
    auto both = bank_.get("Both");
    auto assets = bank_.get("OnlyAssets");
    ASSERT_TRUE(both && assets);
    EXPECT_EQ(both->samples[0], 1);
    EXPECT_EQ(assets->samples[0], 3);
    EXPECT_EQ(both->name, "Both");
    EXPECT_EQ(bank_.sourceOf("OnlyAssets"), (std::filesystem::path(second_) / "OnlyAssets.wav").string());
}

TEST_F(SoundBankTest, LoadsOnceAndServesTheCachedClip) {
    auto a = bank_.get("Both");
    // With the first copy gone, a bank that looked at the disk again would serve the assets copy,
    // a different object with marker 2. The same pointer means the cache answered.
    std::filesystem::remove(first_ + "/Both.wav");
    auto b = bank_.get("Both");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(bank_.cachedCount(), 1u);
    bank_.clear();  // a cleared bank looks again and now finds the assets copy
    ASSERT_TRUE(bank_.get("Both"));
    EXPECT_EQ(bank_.get("Both")->samples[0], 2);
}

TEST_F(SoundBankTest, AnUnknownNameIsNullWithOneWarning) {
    size_t mark = eng::Log::lineCount() + 1;
    EXPECT_EQ(bank_.get("Nope"), nullptr);
    // The second miss is just as null but must not add a warning; the count below covers both
    // calls.
    EXPECT_EQ(bank_.get("Nope"), nullptr);
    EXPECT_EQ(warningsSince(mark, "'Nope' not found"), 1u);
}

TEST_F(SoundBankTest, ABrokenFileIsSkippedForTheNextFolder) {
    // Puts an unreadable file in the folder searched first, under a name that has a good copy in
    // the second. Marker 3 then shows that the search went on.
    std::ofstream(first_ + "/OnlyAssets.wav") << "this is not audio";
    size_t mark = eng::Log::lineCount() + 1;
    auto clip = bank_.get("OnlyAssets");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples[0], 3);
    EXPECT_EQ(warningsSince(mark, "'OnlyAssets' skipped"), 1u);
}

TEST_F(SoundBankTest, NamesThatLeaveTheSoundFoldersAreRefused) {
    // Lies directly above both sound folders, so "../Outside" names a file that exists. A null
    // result for it therefore comes from the name, not from a missing file.
    writeClip(dir_.path(), "Outside", 4);
    for (const char* name : {"../Outside", "/tmp/Outside", "a\\b", "", ".."})
        EXPECT_EQ(bank_.get(name), nullptr) << name;
}

TEST_F(SoundBankTest, NewSearchPathsForgetTheCache) {
    ASSERT_TRUE(bank_.get("OnlyAssets"));
    // The folder that held "OnlyAssets" is no longer searched, so only a stale cache entry could
    // still serve it.
    bank_.setSearchPaths({first_});
    EXPECT_EQ(bank_.get("OnlyAssets"), nullptr);
    EXPECT_EQ(bank_.searchPaths(), std::vector<std::string>{first_});
}

TEST_F(SoundBankTest, ASceneThatGoesLeavesBehindTheSoundsTheNextNeitherAsksForNorPlays) {
    writeClip(second_, "Gone", 4);
    auto playing = bank_.get("OnlyAssets");  // a voice still holds it
    // This result and the next are not kept, so after these lines the test holds no pointer to
    // either clip, unlike "OnlyAssets".
    bank_.get("Both");
    bank_.get("Gone");

    bank_.startScene();
    bank_.get("Both");  // the new scene asks for it again
    // Must follow the new scene's own lookups: "Both" stays because it was asked for since
    // startScene, "OnlyAssets" because a pointer to it is still held, and "Gone" has neither.
    bank_.releaseUnused();

    EXPECT_EQ(bank_.cachedCount(), 2u);
    EXPECT_NE(bank_.sourceOf("Both"), "");
    EXPECT_NE(bank_.sourceOf("OnlyAssets"), "");
    // An empty source means the bank no longer has the clip, although its file is still on disk.
    EXPECT_EQ(bank_.sourceOf("Gone"), "") << "neither asked for nor playing";
    EXPECT_EQ(bank_.get("OnlyAssets").get(), playing.get()) << "the clip that plays is the one served";
    // Asked for later, a forgotten sound loads again as before.
    auto again = bank_.get("Gone");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples[0], 4);
}

TEST(SoundBankDefaults, GeneratedSoundsComeBeforeTheAssetFolder) {
    std::vector<std::string> paths = SoundBank::defaultSearchPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], std::string(DS_GENERATED_DIR) + "/sounds");
    EXPECT_EQ(paths[1], std::string(DS_ASSETS_DIR) + "/sounds");
}

}  // namespace
