// What a scene leaves behind when the next one comes: the meshes and pictures only it used are
// freed on the device after the new scene's first frame, what the new scene draws at once is
// kept, and a scene played again draws with live resources. Played headless through a device
// that stands in for a window's (it asks for pixels), so pictures are made as in a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/GUITexture.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Hands out ids like the null device, counts what is alive, and counts every draw that names a
// texture or mesh the device no longer holds.
class LiveResourceDevice : public RenderDevice {
public:
    TextureId createTexture(const Image& image, bool repeat, bool mipmaps) override {
        const TextureId id = inner_.createTexture(image, repeat, mipmaps);
        textures.insert(id);
        return id;
    }
    bool updateTexture(TextureId id, const Image& image) override { return inner_.updateTexture(id, image); }
    void destroyTexture(TextureId id) override {
        textures.erase(id);
        inner_.destroyTexture(id);
    }
    glm::ivec2 textureSize(TextureId id) const override { return inner_.textureSize(id); }
    RenderTargetId createRenderTarget(int width, int height, int depthBits) override {
        const RenderTargetId id = inner_.createRenderTarget(width, height, depthBits);
        textures.insert(inner_.renderTargetTexture(id));
        return id;
    }
    TextureId renderTargetTexture(RenderTargetId id) const override { return inner_.renderTargetTexture(id); }
    void destroyRenderTarget(RenderTargetId id) override {
        textures.erase(inner_.renderTargetTexture(id));
        inner_.destroyRenderTarget(id);
    }
    MeshId createMesh(const MeshData& mesh) override {
        const MeshId id = inner_.createMesh(mesh);
        meshes.insert(id);
        return id;
    }
    bool updateMesh(MeshId id, const MeshData& mesh) override { return inner_.updateMesh(id, mesh); }
    void destroyMesh(MeshId id) override {
        meshes.erase(id);
        inner_.destroyMesh(id);
    }
    void beginFrame(int width, int height) override { inner_.beginFrame(width, height); }
    void beginCamera(const CameraDesc& camera) override {
        if (snapshotAtNextCamera) {
            snapshotAtNextCamera = false;
            texturesAtCamera = textures;
        }
        inner_.beginCamera(camera);
    }
    void drawMesh(MeshId mesh, const glm::mat4& model, const Material& material) override {
        deadUses += !meshes.count(mesh) + ((material.mainTexture && !textures.count(material.mainTexture)));
    }
    void drawParticles(std::span<const Particle>, TextureId texture, bool) override {
        deadUses += texture && !textures.count(texture);
    }
    void endCamera() override {}
    void drawScreenQuad(const Rect&, TextureId texture, const glm::vec4&, const Rect&) override {
        deadUses += texture && !textures.count(texture);
    }
    void drawText(std::string_view, glm::vec2, float, const glm::vec4&, TextAnchor, bool, const TextEffects&) override {
    }
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }

    std::set<TextureId> textures;
    std::set<MeshId> meshes;
    int deadUses = 0;
    // The textures held when the next camera starts drawing.
    bool snapshotAtNextCamera = false;
    std::set<TextureId> texturesAtCamera;

private:
    NullRenderDevice inner_;
};

struct Held {
    size_t textures, meshes, pictureTextures, pictureImages;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& h) {
    return out << h.textures << " textures, " << h.meshes << " meshes, " << h.pictureTextures << " picture textures, "
               << h.pictureImages << " pictures in memory";
}

class SceneReleaseTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PlayerPrefs::SetInt("Level", 3);  // a town without the help panel
        restartDevice();
    }
    void restartDevice() {
        auto device = std::make_unique<LiveResourceDevice>();
        device_ = device.get();
        RenderSystem::current()->setDevice(std::move(device));
    }
    // Loads the scene as the game does (at the end of a frame) and plays a few frames of it.
    Held play(const std::string& scene) {
        world().requestLoad(scene);
        step(1);
        EXPECT_EQ(world().sceneName(), scene);
        step(4);
        EXPECT_EQ(device_->deadUses, 0) << scene << " drew with a texture or mesh that was freed";
        return held();
    }
    Held held() const {
        return {device_->textures.size(), device_->meshes.size(), PictureLibrary::liveTextures(),
                PictureLibrary::liveImages()};
    }
    // The same scenes on a fresh start, for what each holds without any history.
    Held playFresh(const std::vector<std::string>& scenes) {
        restart();
        restartDevice();
        Held h{};
        for (const std::string& s : scenes) h = play(s);
        return h;
    }

    LiveResourceDevice* device_ = nullptr;
};

TEST_F(SceneReleaseTest, ALevelLeftForTheMenuLeavesNothingOfItselfBehind) {
    play("Menu");
    play("level1");
    const Held back = play("Menu");
    const Held level2 = play("level2");

    // What each scene holds is what it holds after a start that never saw level 1.
    EXPECT_EQ(back, playFresh({"Menu"}));
    EXPECT_EQ(level2, playFresh({"Menu", "level2"}));
    // Pixels live on the device once it has them.
    EXPECT_EQ(back.pictureImages, 0u);
    EXPECT_EQ(level2.pictureImages, 0u);
}

// The loading screen hands over to the level at the end of its first frame: what the menu
// left that the loading screen did not ask for is gone by then, before the level asks for
// its own, and the level still draws with live resources.
TEST_F(SceneReleaseTest, ASceneLeftAtTheEndOfItsFirstFrameLetsGoOfWhatTheOneBeforeLeft) {
    play("Menu");
    const std::set<TextureId> menuTextures = device_->textures;
    ASSERT_FALSE(menuTextures.empty());
    world().requestLoad("Loading");
    step(1);
    ASSERT_EQ(world().sceneName(), "Loading");
    step(1);
    ASSERT_EQ(world().sceneName(), "level1") << "the loading screen opens the level at the end of its first frame";
    std::set<TextureId> menuLeft;
    for (TextureId t : device_->textures)
        if (menuTextures.count(t)) menuLeft.insert(t);
    menuLeft.erase(PictureLibrary::particleTexture());  // every scene's particles share it
    EXPECT_TRUE(menuLeft.empty()) << menuLeft.size() << " of the menu's " << menuTextures.size()
                                  << " textures are still held when the level starts";
    step(4);
    EXPECT_EQ(device_->deadUses, 0);
    EXPECT_EQ(held(), playFresh({"Menu", "level1"}));
}

TEST_F(SceneReleaseTest, AScenePlayedAgainHoldsAndDrawsWhatItDidTheFirstTime) {
    play("Menu");
    const Held first = play("level1");
    for (int round = 0; round < 3; ++round) {
        play("Menu");
        EXPECT_EQ(play("level1"), first) << "round " << round;
    }
}

template <class Id>
std::set<Id> without(const std::set<Id>& from, const std::set<Id>& taken) {
    std::set<Id> out;
    std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::inserter(out, out.end()));
    return out;
}

template <class Id>
std::set<Id> common(const std::set<Id>& a, const std::set<Id>& b) {
    std::set<Id> out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

// A level left for the menu lets go of the pictures only it drew before the menu draws its
// first frame, not at the end of it: the menu's first pictures and its backdrop are made with the
// level's already gone. What both draw (the town's walls, roofs and water) is kept, never made
// again.
TEST_F(SceneReleaseTest, ALevelLeftForTheMenuLetsGoOfItsOwnBeforeTheMenuDraws) {
    const char* const townPictures[] = {"town_facade", "town_roof_tiles", "town_brick", "town_wood", "town_water"};
    play("Menu");
    play("level1");
    const std::set<TextureId> levelTextures = device_->textures;
    std::vector<TextureId> townInLevel;
    for (const char* name : townPictures) townInLevel.push_back(PictureLibrary::texture(name));

    world().requestLoad("Menu");
    step(1);
    ASSERT_EQ(world().sceneName(), "Menu");
    device_->snapshotAtNextCamera = true;
    step(1);  // the menu's first frame
    ASSERT_FALSE(device_->snapshotAtNextCamera) << "the menu's first frame drew no camera";
    step(4);
    EXPECT_EQ(device_->deadUses, 0);

    const std::set<TextureId> levelOnlyTextures = without(levelTextures, device_->textures);
    ASSERT_FALSE(levelOnlyTextures.empty());
    EXPECT_EQ(common(levelOnlyTextures, device_->texturesAtCamera).size(), 0u)
        << "of the level's " << levelOnlyTextures.size() << " own textures, held when the menu starts drawing";
    for (size_t i = 0; i < std::size(townPictures); ++i)
        EXPECT_EQ(PictureLibrary::texture(townPictures[i]), townInLevel[i]) << townPictures[i] << " was made again";
    EXPECT_EQ(held(), playFresh({"Menu"}));
}

// A screen picture parked beside the screen (a page waiting to slide in) or drawn to no area
// (a panel popped down to nothing) is not made until it shows, and then drawn with a live
// texture: the menu keeps its settings board and exit dialog out of memory while they are away.
TEST_F(SceneReleaseTest, AScreenPictureIsMadeOnlyOnceItShows) {
    play("Menu");
    struct Case {
        const char* where;
        glm::vec2 position;  // on the page, 0..1
        glm::vec2 size;      // pixels
        bool shows;
    };
    const Case cases[] = {
        {"left of the screen", {-0.3f, 0.5f}, {132, 132}, false},
        {"right of the screen", {1.2f, 0.5f}, {132, 132}, false},
        {"below the screen", {0.5f, -0.4f}, {132, 132}, false},
        {"above the screen", {0.5f, 1.05f}, {132, 132}, false},
        {"with no width", {0.5f, 0.5f}, {0, 132}, false},
        {"with no height", {0.5f, 0.5f}, {132, 0}, false},
        {"half over the left edge", {-0.05f, 0.5f}, {132, 132}, true},
        {"over the top edge", {0.5f, 0.95f}, {132, 132}, true},
        {"on the screen", {0.5f, 0.5f}, {132, 132}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string picture = "probe_board_" + std::to_string(n++);
        PictureLibrary::define(picture, {{"kind", "panel"}, {"width", 132}, {"height", 132}});
        GameObject* o = world().createObject(picture);
        o->transform().setPosition({c.position, 1});
        auto* t = o->AddComponent<GUITexture>();
        t->texture = picture;
        t->pixelInset = {0, 0, c.size};
        const size_t before = PictureLibrary::liveTextures();
        step(1);
        EXPECT_EQ(PictureLibrary::liveTextures() > before, c.shows) << "a picture " << c.where;
        // Brought on to the screen, it is made for the frame that shows it.
        o->transform().setPosition({0.5f, 0.5f, 1});
        t->pixelInset = {0, 0, 132, 132};
        step(1);
        EXPECT_EQ(PictureLibrary::liveTextures(), before + 1) << "a picture " << c.where << ", brought on";
        EXPECT_EQ(device_->deadUses, 0) << "a picture " << c.where;
        world().destroyImmediate(o);
    }
}

}  // namespace
