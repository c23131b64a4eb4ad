// The picture cache keeps only what the game still makes: once a run's first scene is on the
// screen, the files of pictures whose definition changed (or that are no longer defined) and
// the leftovers of cut-short saves are removed, the files the scene read stay, and a cache
// folder in a poor state costs no picture. Played headless through a device that asks for
// pixels, so pictures are made and kept as in a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The null device's ids, but not the null device: the library makes the pictures' pixels.
class PixelDevice : public RenderDevice {
public:
    TextureId createTexture(const Image& image, bool repeat, bool mipmaps) override {
        return inner_.createTexture(image, repeat, mipmaps);
    }
    bool updateTexture(TextureId id, const Image& image) override { return inner_.updateTexture(id, image); }
    void destroyTexture(TextureId id) override { inner_.destroyTexture(id); }
    glm::ivec2 textureSize(TextureId id) const override { return inner_.textureSize(id); }
    RenderTargetId createRenderTarget(int width, int height, int depthBits) override {
        return inner_.createRenderTarget(width, height, depthBits);
    }
    TextureId renderTargetTexture(RenderTargetId id) const override { return inner_.renderTargetTexture(id); }
    void destroyRenderTarget(RenderTargetId id) override { inner_.destroyRenderTarget(id); }
    MeshId createMesh(const MeshData& mesh) override { return inner_.createMesh(mesh); }
    bool updateMesh(MeshId id, const MeshData& mesh) override { return inner_.updateMesh(id, mesh); }
    void destroyMesh(MeshId id) override { inner_.destroyMesh(id); }
    void beginFrame(int width, int height) override { inner_.beginFrame(width, height); }
    void beginCamera(const CameraDesc& camera) override { inner_.beginCamera(camera); }
    void drawMesh(MeshId, const glm::mat4&, const Material&) override {}
    void drawParticles(std::span<const Particle>, TextureId, bool) override {}
    void endCamera() override {}
    void drawScreenQuad(const Rect&, TextureId, const glm::vec4&, const Rect&) override {}
    void drawText(std::string_view, glm::vec2, float, const glm::vec4&, TextAnchor, bool, const TextEffects&) override {
    }
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }

private:
    NullRenderDevice inner_;
};

class PictureCacheCleanupTest : public test::EngineFixture {
protected:
    // A run of the game on the test's data folder that shows the menu until its main panel has
    // slid in (the pictures of what waits beside the screen are made when it shows), after
    // `before` has had its way with the folder or the pictures.
    void playMenu(const std::function<void()>& before = {}) {
        RenderSystem::current()->setDevice(std::make_unique<PixelDevice>());
        if (before) before();
        PictureCache::resetCounts();
        world().requestLoad("Menu");
        step(1);
        ASSERT_EQ(world().sceneName(), "Menu");
        stepSeconds(2.6f);
        PictureCache::flush();
    }
    void playMenuAgain(const std::function<void()>& before = {}) {
        restart();
        playMenu(before);
    }
    fs::path folder() const { return fs::path(data_.path()) / "picture-cache"; }
    std::set<std::string> names() const {
        std::set<std::string> out;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(folder(), ec)) out.insert(f.path().filename().string());
        return out;
    }
    static void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static int warnings() {
        int n = 0;
        for (const LogLine& l : Log::since(1)) n += l.level == LogLevel::Warning;
        return n;
    }
};

TEST_F(PictureCacheCleanupTest, FilesOfPicturesNoLongerMadeGoAndTheUsedOnesStay) {
    playMenu();
    const std::set<std::string> menu = names();
    ASSERT_GT(menu.size(), 5u);
    EXPECT_EQ(PictureCache::hits(), 0);

    playMenuAgain([&] {
        write(folder() / "0123456789abcdef.pic", read(folder() / *menu.begin()));  // an old generator's picture
        write(folder() / "00000000000000ff.pic.tmp", "half a save");
        write(folder() / "notes.txt", "not the cache's");
        fs::create_directory(folder() / "fedcba9876543210.pic");
    });
    EXPECT_EQ(PictureCache::hits(), static_cast<int>(menu.size()));
    EXPECT_EQ(PictureCache::misses(), 0);
    std::set<std::string> expected = menu;
    expected.insert("notes.txt");
    expected.insert("fedcba9876543210.pic");
    EXPECT_EQ(names(), expected);

    // A definition changed since the last run: its new file replaces the old one.
    playMenuAgain([] {
        nlohmann::json title = {{"kind", "logo"}, {"text", "DINO SMASH!"}, {"width", 640}, {"height", 200}};
        PictureLibrary::define("frontend_title", title);
    });
    EXPECT_EQ(PictureCache::misses(), 1);
    const std::set<std::string> now = names();
    EXPECT_EQ(now.size(), expected.size());
    std::vector<std::string> gone, added;
    std::set_difference(expected.begin(), expected.end(), now.begin(), now.end(), std::back_inserter(gone));
    std::set_difference(now.begin(), now.end(), expected.begin(), expected.end(), std::back_inserter(added));
    EXPECT_EQ(gone.size(), 1u);
    EXPECT_EQ(added.size(), 1u);
}

TEST_F(PictureCacheCleanupTest, ACacheFolderInAPoorStateCostsNoPicture) {
    playMenu();
    const std::set<std::string> menu = names();
    ASSERT_GT(menu.size(), 5u);
    const fs::path outside = fs::path(data_.path()) / "keep-me.txt";
    write(outside, "the player's");
    struct Damage {
        const char* what;
        std::function<void(const fs::path& folder)> apply;
        bool needsNonRoot = false;
    };
    const Damage damages[] = {
        {"a folder where a picture's file belongs",
         [&](const fs::path& f) {
             fs::remove(f / *menu.begin());
             fs::create_directory(f / *menu.begin());
         }},
        {"a link under a picture's name to a file elsewhere",
         [&](const fs::path& f) { fs::create_symlink(outside, f / "1111111111111111.pic"); }},
        {"a link under a picture's name to nowhere",
         [](const fs::path& f) { fs::create_symlink(f / "gone", f / "2222222222222222.pic"); }},
        {"a file that cannot be read", [&](const fs::path& f) { fs::permissions(f / *menu.begin(), fs::perms::none); },
         true},
        {"a folder that cannot be written",
         [](const fs::path& f) { fs::permissions(f, fs::perms::owner_exec | fs::perms::owner_read); }, true},
        {"a file where the folder belongs",
         [](const fs::path& f) {
             fs::remove_all(f);
             write(f, "in the way");
         }},
    };
    for (const Damage& d : damages) {
        if (d.needsNonRoot && geteuid() == 0) continue;  // root reads and writes it anyway
        SCOPED_TRACE(d.what);
        Log::clear();
        playMenuAgain([&] { d.apply(folder()); });
        EXPECT_EQ(PictureCache::hits() + PictureCache::misses(), static_cast<int>(menu.size()));
        for (const LogLine& l : Log::since(1)) EXPECT_EQ(l.text.find("cannot be made"), std::string::npos) << l.text;
        EXPECT_LE(warnings(), 1);
        EXPECT_EQ(read(outside), "the player's");
        // Back to a sound folder for the next case.
        std::error_code ec;
        fs::permissions(folder(), fs::perms::owner_all, ec);
        fs::remove_all(folder(), ec);
        fs::remove(folder(), ec);
        playMenuAgain();
    }
}

}  // namespace
