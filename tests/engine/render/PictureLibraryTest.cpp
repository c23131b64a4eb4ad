// Pictures by name: definitions read from files, generated once; unknown and broken ones
// shown as a placeholder with one warning; pictures put in at run time; image files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

// Helpers for checking the library from three sides: the texture on the device, the pixels of the
// image and the warnings in the log.
class PictureLibraryTest : public test::EngineFixture {
protected:
    // Looked up on each call and not stored, so it is the device of whichever render system is
    // current.
    RenderDevice& device() { return RenderSystem::current()->device(); }

    // The name is matched with its quotes, so a count for 'missing' does not take in a warning
    // about 'another_missing_one'.
    static int warningsAbout(const std::string& name) {
        int n = 0;
        for (const LogLine& l : Log::since(1))
            if (l.level == LogLevel::Warning && l.text.find("'" + name + "'") != std::string::npos) ++n;
        return n;
    }
    // Size alone could match a real picture, so two pixels are compared too: dark at x = 0 and
    // magenta at x = 8, from neighbouring squares of the pattern.
    static bool isPlaceholder(const Image& img) {
        return img.width == PictureLibrary::kPlaceholderSize && img.height == PictureLibrary::kPlaceholderSize &&
               img.at(0, 0) == glm::u8vec4(40, 0, 40, 255) && img.at(8, 0) == glm::u8vec4(255, 0, 255, 255);
    }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // library loads it.
    void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

TEST_F(PictureLibraryTest, UnknownPictureIsAPlaceholderWithOneWarning) {
    Log::clear();
    const TextureId a = PictureLibrary::texture("no_such_picture");
    ASSERT_NE(a, 0u);
    EXPECT_EQ(device().textureSize(a), glm::ivec2(PictureLibrary::kPlaceholderSize));
    EXPECT_EQ(PictureLibrary::texture("no_such_picture"), a);
    // Unknown names share one placeholder texture, yet each name gets a warning of its own.
    EXPECT_EQ(PictureLibrary::texture("another_missing_one"), a);
    EXPECT_TRUE(isPlaceholder(PictureLibrary::image("no_such_picture")));
    // Asking for a picture must not make it count as defined.
    EXPECT_FALSE(PictureLibrary::has("no_such_picture"));
    // By now the name was asked for three times, twice as a texture and once as an image.
    EXPECT_EQ(warningsAbout("no_such_picture"), 1);
    EXPECT_EQ(warningsAbout("another_missing_one"), 1);
    EXPECT_EQ(PictureLibrary::texture(""), 0u);  // no picture asked for: plain white
}

TEST_F(PictureLibraryTest, DefinitionsFromFilesAreMadeOnceWithTheirParameters) {
    test::TempDir dir;
    write(dir.path() + "/a.json", R"({
        "ok_button": {"kind": "button", "width": 100, "height": 40, "label": "OK"},
        "sky": {"kind": "gradient", "width": 4, "height": 8, "top": [1, 0, 0], "bottom": [0, 0, 1, 1]},
        "broken": {"kind": "hologram"},
        "too_big": {"kind": "circle", "size": 100000}
    })");
    write(dir.path() + "/b.json", "{ not json");
    write(dir.path() + "/c.json", R"({"floor": {"kind": "grass", "size": 32}, "nokind": {"size": 3}})");
    write(dir.path() + "/notes.txt", "ignored");
    // Cleared before loading, so the single warning expected for each bad picture covers both
    // loading and making it.
    Log::clear();
    // One bad entry turns the result false but does not drop the rest: "floor" is kept although
    // "nokind" beside it is refused.
    EXPECT_FALSE(PictureLibrary::loadDefinitions(dir.path()));  // b.json and "nokind" are broken
    EXPECT_TRUE(PictureLibrary::has("ok_button"));
    EXPECT_TRUE(PictureLibrary::has("floor"));
    EXPECT_FALSE(PictureLibrary::has("nokind"));

    // Held by reference, because the address is compared below to show that a second request
    // returns the same object.
    const Image& button = PictureLibrary::image("ok_button");
    EXPECT_EQ(button.width, 100);
    EXPECT_EQ(button.height, 40);
    EXPECT_EQ(&PictureLibrary::image("ok_button"), &button);  // made once, kept

    const Image& sky = PictureLibrary::image("sky");
    ASSERT_EQ(sky.width, 4);
    // Row 0 is the top, red, and row 7 the bottom, blue. Limits are used because a row's colour
    // may already be slightly blended.
    EXPECT_GT(sky.at(1, 0).r, 200);
    EXPECT_LT(sky.at(1, 0).b, 60);
    EXPECT_GT(sky.at(1, 7).b, 200);
    EXPECT_EQ(PictureLibrary::image("floor").width, 32);

    for (const char* bad : {"broken", "too_big"}) {
        EXPECT_TRUE(isPlaceholder(PictureLibrary::image(bad))) << bad;
        EXPECT_EQ(warningsAbout(bad), 1) << bad;
    }
    // A working picture has a texture of its own, not the shared placeholder.
    EXPECT_NE(PictureLibrary::texture("ok_button"), PictureLibrary::texture("missing"));
}

TEST_F(PictureLibraryTest, ShippedDefinitionsAllMake) {
    // Every picture the game's files define comes out as itself, not as the placeholder.
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(Assets::path("pictures"))) {
        if (f.path().extension() != ".json") continue;
        std::string text;
        ASSERT_TRUE(Assets::readText(f.path().string(), text));
        const nlohmann::json doc = nlohmann::json::parse(text);
        // The keys of each file's top-level object are the picture names.
        for (auto it = doc.begin(); it != doc.end(); ++it) names.push_back(it.key());
    }
    // With no names the loop below would check nothing and the test would pass.
    ASSERT_FALSE(names.empty());
    Log::clear();
    for (const std::string& name : names) {
        EXPECT_TRUE(PictureLibrary::has(name)) << name;
        EXPECT_FALSE(isPlaceholder(PictureLibrary::image(name))) << name;
        EXPECT_EQ(warningsAbout(name), 0) << name;
    }
}

// Whoever holds a texture id keeps seeing the current picture: new pixels go into the same
// texture, even at another size, and the version rises to mark the change.
TEST_F(PictureLibraryTest, PictureSetAtRunTimeReplacesPixelsInPlace) {
    PictureLibrary::setImage("promo", Image(8, 4, {10, 20, 30, 255}));
    EXPECT_TRUE(PictureLibrary::has("promo"));
    const unsigned v1 = PictureLibrary::version("promo");
    const TextureId tex = PictureLibrary::texture("promo");
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(device().textureSize(tex), glm::ivec2(8, 4));

    PictureLibrary::setImage("promo", Image(16, 16, {1, 2, 3, 255}));
    EXPECT_GT(PictureLibrary::version("promo"), v1);
    EXPECT_EQ(PictureLibrary::texture("promo"), tex);  // same texture, new pixels
    EXPECT_EQ(device().textureSize(tex), glm::ivec2(16, 16));
    // The image kept by the library is replaced along with the texture.
    EXPECT_EQ(PictureLibrary::image("promo").at(0, 0), glm::u8vec4(1, 2, 3, 255));

    // The width of 16 below shows that the last good picture stays.
    PictureLibrary::setImage("promo", Image());  // an empty download changes nothing
    EXPECT_EQ(PictureLibrary::image("promo").width, 16);

    restart();  // a new run starts without it
    EXPECT_FALSE(PictureLibrary::has("promo"));
}

TEST_F(PictureLibraryTest, ImageFilesInsideTheDataFolderOnly) {
    Image img(3, 2, {200, 100, 50, 255});
    ASSERT_TRUE(ImageIO::savePng(data_.path() + "/ad.png", img));
    // The same valid image is saved outside the data folder, so a placeholder for it can only be
    // due to where it lies.
    test::TempDir elsewhere;
    ASSERT_TRUE(ImageIO::savePng(elsewhere.path() + "/ad.png", img));

    PictureLibrary::define("ad", {{"kind", "image"}, {"file", data_.path() + "/ad.png"}});
    PictureLibrary::define("outside", {{"kind", "image"}, {"file", elsewhere.path() + "/ad.png"}});
    // Begins with the data folder and then climbs out of it. With both folders directly under
    // /tmp, substr(5) cuts off "/tmp/", and /tmp/a/../b/ad.png is really /tmp/b/ad.png. Comparing
    // only the start of the path would let it through.
    PictureLibrary::define(
        "sneaky", {{"kind", "image"}, {"file", data_.path() + "/../" + elsewhere.path().substr(5) + "/ad.png"}});
    PictureLibrary::define("missing", {{"kind", "image"}, {"file", "no_such_file.png"}});
    // After the definitions, so the warnings counted are those from making the pictures.
    Log::clear();
    EXPECT_EQ(PictureLibrary::image("ad").width, 3);
    // The last pixel of the 3 x 2 image; PNG loses nothing, so the colour must match exactly.
    EXPECT_EQ(PictureLibrary::image("ad").at(2, 1), glm::u8vec4(200, 100, 50, 255));
    for (const char* bad : {"outside", "sneaky", "missing"}) {
        EXPECT_TRUE(isPlaceholder(PictureLibrary::image(bad))) << bad;
        EXPECT_EQ(warningsAbout(bad), 1) << bad;
    }
}

TEST_F(PictureLibraryTest, RedefiningAPictureMakesItAgain) {
    PictureLibrary::define("dot", {{"kind", "circle"}, {"size", 16}});
    // Asked for before the second definition, so that a finished picture already exists and has to
    // be replaced.
    EXPECT_EQ(PictureLibrary::image("dot").width, 16);
    const unsigned v = PictureLibrary::version("dot");
    PictureLibrary::define("dot", {{"kind", "circle"}, {"size", 24}});
    EXPECT_EQ(PictureLibrary::image("dot").width, 24);
    // The higher version is how users of the picture can tell that it was made anew.
    EXPECT_GT(PictureLibrary::version("dot"), v);
}

}  // namespace
