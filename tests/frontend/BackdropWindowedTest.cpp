// The menus' still scenery shown from a kept picture, in a real window (skipped without a
// display): once all stands still the picture is drawn at the screen's size and looks exactly
// like the scenery drawn live; it is drawn again (small while things move) only when the view
// or the scenery changes; the dinosaur in front is drawn every frame.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/AppRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class BackdropWindowedTest : public test::WindowedFixture<> {
protected:
    int picturesDrawn() { return RenderSystem::current()->backdropPicturesDrawn(); }

    // Opens a screen and lets its camera and panels come to rest, then stops game time so two
    // frames show the same moment.
    Backdrop* openStill(const char* scene, const char* scenery) {
        World& w = World::current();
        EXPECT_TRUE(w.loadSceneNow(scene));
        for (int i = 0; i < 5; ++i) frame();
        if (GameObject* post = w.findPath("CamPosMain"))
            w.findPath("Main Camera")->transform().setPosition(post->transform().position());
        for (int i = 0; i < 90; ++i) frame();
        Time::timeScale = 0;
        GameObject* o = w.findPath(scenery);
        return o ? o->GetComponent<Backdrop>() : nullptr;
    }
};

double shareDiffering(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 1;
    long differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::ivec4 d = glm::abs(glm::ivec4(a.at(x, y)) - glm::ivec4(b.at(x, y)));
            if (std::max({d.r, d.g, d.b}) > 2) ++differing;
        }
    return static_cast<double>(differing) / (static_cast<double>(a.width) * a.height);
}

struct Screen {
    const char* scene;
    const char* scenery;
};

class BackdropScreens : public BackdropWindowedTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(BackdropScreens, AStillPictureLooksLikeTheSceneryDrawnLive) {
    Backdrop* backdrop = openStill(GetParam().scene, GetParam().scenery);
    ASSERT_NE(backdrop, nullptr);
    frame();
    const int before = picturesDrawn();
    const Image pictured = frame();
    EXPECT_EQ(picturesDrawn(), before) << "a still view keeps its picture";
    EXPECT_GT(RenderSystem::current()->device().stats().meshes, 0) << "what stands in front is drawn live";
    backdrop->setEnabled(false);
    const Image live = frame();
    EXPECT_LT(shareDiffering(pictured, live), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Menus, BackdropScreens,
                         ::testing::Values(Screen{"Menu", "Town"}, Screen{"CrocSelection", "Showroom"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// The picture's depth is copied only where the things drawn live over it can land, as tight
// as their boxes on screen: a flat turntable seen from above covers far less of the screen
// than the ball round it.
TEST_F(BackdropWindowedTest, DepthIsCopiedOnlyAroundWhatIsDrawnLive) {
    struct Case {
        const char* scene;
        const char* scenery;
        double mostDepth;  // share of the screen
    };
    const Case cases[] = {
        {"CrocSelection", "Showroom", 0.45},  // the turntable and its dinosaur
        {"Menu", "Town", 0.35},               // the dinosaur and the fountain's water
    };
    for (const Case& c : cases) {
        ASSERT_NE(openStill(c.scene, c.scenery), nullptr) << c.scene;
        frame();
        frame();
        const RenderStats& s = RenderSystem::current()->device().stats();
        const double screen = static_cast<double>(eng::Screen::width) * eng::Screen::height;
        EXPECT_EQ(s.copiedColourPixels, static_cast<int>(screen)) << c.scene;
        EXPECT_GT(s.copiedDepthPixels, 0) << c.scene;
        EXPECT_LT(s.copiedDepthPixels / screen, c.mostDepth) << c.scene;
    }
}

// What is drawn live over the picture is hidden by the scenery in front of it and hides what
// lies behind, wherever it stands, also far from the other live things (the fountain).
TEST_F(BackdropWindowedTest, LiveThingsApartFromEachOtherAreHiddenByTheSceneryAsWhenDrawnLive) {
    Backdrop* backdrop = openStill("Menu", "Town");
    ASSERT_NE(backdrop, nullptr);
    Transform& dino = World::current().findPath("MenuDino")->transform();
    Transform& camera = World::current().findPath("Main Camera")->transform();
    struct Place {
        const char* what;
        glm::vec3 position;
    };
    const Place places[] = {
        {"where it stands", dino.position()},
        {"behind a parked car", {9, 0, 9}},
        {"behind the red car by the left edge", {-15, 0, 8.5f}},
        {"between two houses at the back", {7, 0, 28}},
    };
    for (const Place& place : places) {
        dino.setPosition(place.position);
        backdrop->setEnabled(false);
        const Image live = frame();
        // Depth the picture does not give is left from before: from a view elsewhere.
        const glm::vec3 post = camera.position();
        camera.setPosition(post + glm::vec3(4, -6, 10));
        frame();
        camera.setPosition(post);
        backdrop->setEnabled(true);
        for (int i = 0; i < 12; ++i) frame();  // the picture, drawn anew, comes to the screen's size
        const Image pictured = frame();
        EXPECT_LT(shareDiffering(pictured, live), 0.001) << place.what;
    }
}

// Pixels where two frames differ clearly: what one of them shows and the other does not.
std::vector<bool> differing(const Image& a, const Image& b) {
    std::vector<bool> out(static_cast<size_t>(a.width) * a.height, false);
    if (a.width != b.width || a.height != b.height) return out;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::ivec4 d = glm::abs(glm::ivec4(a.at(x, y)) - glm::ivec4(b.at(x, y)));
            out[static_cast<size_t>(y) * a.width + x] = std::max({d.r, d.g, d.b}) > 24;
        }
    return out;
}

// While the camera moves the picture is drawn small and stretched over the view, its depth
// with it: the dinosaur drawn live over it is hidden by the scenery in front of it just as when
// everything is drawn live, wherever it stands.
TEST_F(BackdropWindowedTest, WhileTheViewMovesTheStretchedPictureHidesWhatStandsBehindItsScenery) {
    Backdrop* backdrop = openStill("Menu", "Town");
    ASSERT_NE(backdrop, nullptr);
    GameObject* dino = World::current().findPath("MenuDino");
    Transform& camera = World::current().findPath("Main Camera")->transform();
    const glm::vec3 post = camera.position();
    // The frame in which the camera arrives at its post from half a metre away, with the
    // dinosaur shown or not.
    auto arriving = [&](bool dinoShown) {
        camera.setPosition(post + glm::vec3(0.5f, 0, 0));
        frame();
        camera.setPosition(post);
        dino->SetActive(dinoShown);
        Image shot = frame();
        dino->SetActive(true);
        return shot;
    };
    struct Place {
        const char* what;
        glm::vec3 position;
    };
    const Place places[] = {
        {"behind a parked car", {9, 0, 9}},
        {"behind the red car by the left edge", {-15, 0, 8.5f}},
        {"where it stands, before everything", dino->transform().position()},
    };
    for (const Place& place : places) {
        dino->transform().setPosition(place.position);
        backdrop->setEnabled(true);
        const Image stretchedWith = arriving(true);
        const RenderStats& s = RenderSystem::current()->device().stats();
        EXPECT_EQ(s.copiedColourPixels, 0) << place.what << ": the picture is drawn small and stretched";
        const Image stretchedWithout = arriving(false);
        backdrop->setEnabled(false);
        const Image liveWith = arriving(true);
        const Image liveWithout = arriving(false);
        const std::vector<bool> stretched = differing(stretchedWith, stretchedWithout);
        const std::vector<bool> live = differing(liveWith, liveWithout);
        long shown = 0, mismatched = 0;
        for (size_t i = 0; i < live.size(); ++i) {
            shown += live[i];
            mismatched += live[i] != stretched[i];
        }
        ASSERT_GT(shown, 200) << place.what << ": the dinosaur is in sight";
        EXPECT_LT(static_cast<double>(mismatched) / static_cast<double>(shown), 0.15) << place.what;
    }
}

// A picture drawn small while the view moves draws its round things as coarse as its own size
// allows: fewer triangles than the sharp picture drawn of the same view once all stands still.
TEST_F(BackdropWindowedTest, APictureDrawnSmallSendsCoarserRoundThings) {
    ASSERT_NE(openStill("Menu", "Town"), nullptr);
    Transform& camera = World::current().findPath("Main Camera")->transform();
    const glm::vec3 post = camera.position();
    camera.setPosition(post + glm::vec3(0.5f, 0, 0));
    frame();
    camera.setPosition(post);
    int before = picturesDrawn();
    frame();
    ASSERT_EQ(picturesDrawn() - before, 1);
    const int small = RenderSystem::current()->device().stats().triangles;
    int sharp = 0;
    for (int i = 0; i < 12 && !sharp; ++i) {
        before = picturesDrawn();
        frame();
        if (picturesDrawn() > before) sharp = RenderSystem::current()->device().stats().triangles;
    }
    ASSERT_GT(sharp, 0) << "the still view's picture is drawn once more, sharp";
    EXPECT_LT(small, sharp);
}

// A screen's first frame shows its scenery drawn live, as sharp as ever, and makes no picture
// while the scene before it still holds what it drew with; the next frame makes the picture,
// only for the cameras that draw their whole view.
TEST_F(BackdropWindowedTest, TheFirstFrameDrawsTheSceneryLiveAndTheNextMakesThePicture) {
    World& w = World::current();
    auto firstFrame = [&](bool pictured) {
        EXPECT_TRUE(w.loadSceneNow("Menu"));
        Time::timeScale = 0;  // both first frames show the same moment
        w.findPath("Town")->GetComponent<Backdrop>()->setEnabled(pictured);
        return frame();
    };
    int before = picturesDrawn();
    const Image pictured = firstFrame(true);
    EXPECT_EQ(picturesDrawn() - before, 0);
    EXPECT_EQ(RenderSystem::current()->device().stats().copiedColourPixels, 0);
    // One picture, the main camera's: the fountain's mirror camera draws only where the water
    // is, and draws that live.
    before = picturesDrawn();
    frame();
    EXPECT_EQ(picturesDrawn() - before, 1);
    const Image live = firstFrame(false);
    EXPECT_LT(shareDiffering(pictured, live), 0.001);
}

TEST_F(BackdropWindowedTest, ThePictureIsDrawnAgainOnlyWhenTheViewOrTheSceneryChanges) {
    Backdrop* backdrop = openStill("Menu", "Town");
    ASSERT_NE(backdrop, nullptr);
    World& w = World::current();
    Transform& camera = w.findPath("Main Camera")->transform();
    Transform& villa = w.findPath("Town/Villa4")->transform();
    MeshRenderer& villaWalls = *w.findPath("Town/Villa4")->GetComponentInChildren<MeshRenderer>();
    frame();
    struct Step {
        const char* what;
        std::function<void()> change;
        int redrawn;
        int frames = 2;
    };
    const Step steps[] = {
        {"nothing changes", [] {}, 0},
        {"the camera drifts a millimetre", [&] { camera.setPosition(camera.position() + glm::vec3(0.001f, 0, 0)); }, 0},
        {"the camera moves half a metre", [&] { camera.setPosition(camera.position() + glm::vec3(0.5f, 0, 0)); }, 1},
        {"a house of the scenery moves", [&] { villa.setPosition(villa.position() + glm::vec3(0, 0, 1)); }, 1},
        {"a house of the scenery is painted", [&] { villaWalls.color = glm::vec4(1, 0, 0, 1); }, 1},
        {"all stands still a while: drawn once more at the screen's size", [] {}, 1, 12},
        {"and then kept", [] {}, 0, 12},
        {"the camera creeps on: drawn again, still sharp",
         [&] { camera.setPosition(camera.position() + glm::vec3(0.05f, 0, 0)); }, 1, 12},
    };
    for (const Step& s : steps) {
        const int before = picturesDrawn();
        s.change();
        for (int i = 0; i < s.frames; ++i) frame();
        EXPECT_EQ(picturesDrawn() - before, s.redrawn) << s.what;
    }
}

}  // namespace
