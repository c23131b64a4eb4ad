// Drawn pictures kept in the data folder between runs: read back when nothing they are made
// from has changed, made again when their definition changes or their file is damaged, and
// made in memory when the data folder cannot be written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PictureFactory.h"
#include "engine/render/PictureLibrary.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;
namespace fs = std::filesystem;
using Json = nlohmann::json;

// The definition all the tests start from. They copy it and change one entry, so it must stay as
// it is for a comparison with it to mean anything.
const Json kBadge = {{"kind", "logo"}, {"text", "PIZZA"}, {"width", 96}, {"height", 48}, {"badge", {0.9, 0.2, 0.3}}};

class PictureCacheTest : public test::EngineFixture {
protected:
    // Defines the picture in a fresh run of the library and makes it.
    Image make(const Json& definition) {
        // Without the reset the library could answer from memory and the cache would not be asked
        // at all.
        PictureLibrary::reset();
        // hits() and misses() read after make() therefore cover that one picture only.
        PictureCache::resetCounts();
        PictureLibrary::define("badge", definition);
        // Kept as a copy, since the next make() resets the library that holds the original.
        Image img = PictureLibrary::image("badge");
        // The tests look into the folder as soon as make() returns, so the saving has to be
        // finished by then.
        PictureCache::flush();
        return img;
    }
    std::string cacheFolder() const { return data_.path() + "/picture-cache"; }
    // The error code makes a missing folder give an empty list instead of an exception. The order
    // of the files is not defined, so tests rely on files()[0] only when there is one.
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(cacheFolder(), ec))
            if (f.path().extension() == ".pic") out.push_back(f.path());
        return out;
    }
    // Binary, so the bytes come back unaltered; a file that cannot be opened reads as an empty
    // string.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The stream is a temporary, closed at the end of the statement, so the bytes are written out
    // before the next make() reads them.
    static void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(PictureCacheTest, APictureMadeOnceIsReadBackInTheNextRun) {
    const Image made = make(kBadge);
    EXPECT_EQ(PictureCache::misses(), 1);
    ASSERT_EQ(files().size(), 1u);

    restart();
    const Image again = make(kBadge);
    // One hit and no miss show that the equal pixels below were read from the file and not simply
    // drawn the same way twice.
    EXPECT_EQ(PictureCache::hits(), 1);
    EXPECT_EQ(PictureCache::misses(), 0);
    EXPECT_EQ(again.width, made.width);
    EXPECT_EQ(again.height, made.height);
    EXPECT_EQ(again.pixels, made.pixels);
}

TEST_F(PictureCacheTest, AChangedDefinitionIsMadeAgain) {
    const Image made = make(kBadge);
    struct Change {
        const char* what;
        std::function<void(Json&)> apply;
    };
    const Change changes[] = {
        {"colour",
         [](Json& d) {
             d["badge"] = {0.1, 0.2, 0.9};
         }},
        {"size", [](Json& d) { d["width"] = 97; }},
        {"text", [](Json& d) { d["text"] = "PASTA"; }},
    };
    for (const Change& c : changes) {
        // A fresh copy each time, so every case differs from kBadge in one entry only.
        Json changed = kBadge;
        c.apply(changed);
        const Image img = make(changed);
        EXPECT_EQ(PictureCache::hits(), 0) << c.what;
        EXPECT_EQ(PictureCache::misses(), 1) << c.what;
        EXPECT_NE(img.pixels, made.pixels) << c.what;
        // Asking again in the same run gives the changed picture, not the older one whose file
        // lies in the same folder.
        EXPECT_EQ(img.pixels, PictureLibrary::image("badge").pixels) << c.what;
    }
    // Each kept beside the others; the first is still there for its own definition.
    EXPECT_EQ(files().size(), 4u);
    // Back to the first definition after three others were saved: its file, one of the 1 + 3, is
    // found and counts as a hit.
    EXPECT_EQ(make(kBadge).pixels, made.pixels);
    EXPECT_EQ(PictureCache::hits(), 1);
}

TEST_F(PictureCacheTest, ADamagedFileIsNeverTrustedAndIsMadeAgain) {
    const Image made = make(kBadge);
    ASSERT_EQ(files().size(), 1u);
    const fs::path file = files()[0];
    // The intact bytes serve twice: each damage starts from them, so damages do not add up, and
    // the remade file must equal them.
    const std::string good = read(file);
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    };
    const Damage damages[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut in half", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"last byte missing", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"a pixel changed",
         [](std::string b) {
             // Flips a single bit and keeps the length, so comparing sizes would not notice it.
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x40);
             return b;
         }},
        {"longer", [](std::string b) { return b + "extra"; }},
        {"another picture's key",
         [](std::string b) {
             // The file holds the picture's text in readable form. The new word also has five
             // letters, so nothing else in the file moves and only the key is wrong.
             const size_t at = b.find("PIZZA");
             b.replace(at, 5, "PASTA");
             return b;
         }},
        {"not a picture at all", [](std::string b) { return std::string(b.size(), 'x'); }},
    };
    for (const Damage& d : damages) {
        write(file, d.apply(good));
        const Image img = make(kBadge);
        EXPECT_EQ(PictureCache::hits(), 0) << d.what;
        EXPECT_EQ(img.pixels, made.pixels) << d.what;
        // Byte for byte, so making and saving the same picture again must give an identical file.
        EXPECT_EQ(read(file), good) << d.what << ": the file is whole again";
    }
}

TEST_F(PictureCacheTest, ADataFolderThatCannotBeWrittenStillGetsItsPictures) {
    // A file where the cache's folder should be: nothing can be saved under it, root or not.
    write(cacheFolder(), "in the way");
    // Only warnings from the two pictures below are to be counted.
    Log::clear();
    const Image made = make(kBadge);
    Json other = kBadge;
    other["text"] = "PASTA";
    const Image second = make(other);
    EXPECT_FALSE(made.empty());
    EXPECT_FALSE(second.empty());
    EXPECT_NE(made.pixels, second.pixels);
    // The badge colour has three numbers in the definition; here its alpha of 1 is written out.
    const Image direct = PictureFactory::titleLogo("PIZZA", 96, 48, {0.9f, 0.2f, 0.3f, 1});
    EXPECT_EQ(made.pixels, direct.pixels) << "the picture is made in memory as it would be anyway";
    int warnings = 0;
    for (const LogLine& l : Log::since(1))
        warnings += l.level == LogLevel::Warning && l.text.find("picture cache") != std::string::npos;
    // Two pictures could not be saved, with a library reset between them, yet the warning comes
    // once.
    EXPECT_EQ(warnings, 1);
}

}  // namespace
