// Draws through the real OpenGL device into a small window; needs a display (Xvfb in CI).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GlRenderDevice.h"
#include "engine/render/GlWindow.h"
#include "engine/render/MeshFactory.h"

namespace eng {
namespace {

constexpr int kSize = 64;
const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};

class GlRenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
        std::string error;
        GlWindow::Options options;
        options.resizable = false;
        window_ = GlWindow::create("render test", kSize, kSize, options, &error);
        ASSERT_TRUE(window_) << error;
        device_ = GlRenderDevice::create(&error);
        ASSERT_TRUE(device_) << error;
    }
    void TearDown() override {
        device_.reset();
        window_.reset();
    }

    // Camera at z = -3 looking along +z, the engine's usual view of an object at the origin.
    static CameraDesc camera(bool invertCulling = false) {
        CameraDesc cam;
        cam.worldToCamera = glm::scale(glm::mat4(1), {1, 1, -1}) * glm::translate(glm::mat4(1), {0, 0, 3});
        cam.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
        cam.clearMode = ClearMode::SolidColor;
        cam.clearColour = kBlue;
        cam.invertCulling = invertCulling;
        return cam;
    }

    Image finish() {
        device_->endFrame();
        Image shot;
        EXPECT_TRUE(device_->readPixels(shot));
        window_->swap();
        return shot;
    }

    static bool near(glm::u8vec4 px, const glm::vec4& colour) {
        glm::ivec4 want(toBytes(colour));
        glm::ivec4 got(px);
        return std::abs(want.r - got.r) < 40 && std::abs(want.g - got.g) < 40 && std::abs(want.b - got.b) < 40;
    }

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<GlRenderDevice> device_;
};

TEST_F(GlRenderDeviceTest, RedCubeOnBlueClear) {
    MeshId cube = device_->createMesh(MeshFactory::cube());
    ASSERT_NE(cube, 0u);
    Material red;
    red.colour = kRed;
    red.unlit = true;
    glm::ivec2 px = window_->drawableSize();
    device_->beginFrame(px.x, px.y);
    device_->beginCamera(camera());
    device_->drawMesh(cube, glm::mat4(1), red);
    device_->endCamera();
    Image shot = finish();
    ASSERT_EQ(shot.width, px.x);
    int w = shot.width, h = shot.height;
    for (glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(w - 1, 0), glm::ivec2(0, h - 1), glm::ivec2(w - 1, h - 1)})
        EXPECT_TRUE(near(shot.at(corner.x, corner.y), kBlue)) << corner.x << "," << corner.y;
    EXPECT_TRUE(near(shot.at(w / 2, h / 2), kRed));
    EXPECT_EQ(device_->stats().meshes, 1);
    EXPECT_EQ(device_->stats().triangles, 12);
}

TEST_F(GlRenderDeviceTest, FrontFacesFollowTheEngineWinding) {
    struct Case {
        const char* name;
        bool invertCulling;
        glm::mat4 model;
        bool visible;
    };
    Case cases[] = {
        {"quad faces the camera", false, glm::mat4(1), true},
        {"mirror camera culls it", true, glm::mat4(1), false},
        {"turned away", false, glm::rotate(glm::mat4(1), glm::pi<float>(), glm::vec3(0, 1, 0)), false},
        {"mirrored model keeps facing", false, glm::scale(glm::mat4(1), {-1, 1, 1}), true},
    };
    MeshId quad = device_->createMesh(MeshFactory::quad());
    Material red;
    red.colour = kRed;
    red.unlit = true;
    glm::ivec2 px = window_->drawableSize();
    for (const Case& c : cases) {
        device_->beginFrame(px.x, px.y);
        device_->beginCamera(camera(c.invertCulling));
        device_->drawMesh(quad, c.model, red);
        device_->endCamera();
        Image shot = finish();
        EXPECT_TRUE(near(shot.at(shot.width / 2, shot.height / 2), c.visible ? kRed : kBlue)) << c.name;
    }
}

TEST_F(GlRenderDeviceTest, CameraTouchesOnlyThePixelsOfItsDrawnArea) {
    // Over a blue first camera, a second one clears, draws a quad over its whole view, or
    // shows the sky, within its drawn area only.
    struct Case {
        const char* name;
        Rect area;
        ClearMode clear;
        bool mesh;
    } cases[] = {
        {"lower left quarter", {0, 0, 0.5f, 0.5f}, ClearMode::SolidColor, true},
        {"right half, sky", {0.5f, 0, 0.5f, 1}, ClearMode::Skybox, false},
        {"a sliver of a pixel", {0.49f, 0.49f, 0.001f, 0.001f}, ClearMode::SolidColor, true},
        {"nothing", {0.25f, 0.25f, 0, 0.5f}, ClearMode::SolidColor, true},
    };
    MeshId quad = device_->createMesh(MeshFactory::quad());
    Material red;
    red.colour = kRed;
    red.unlit = true;
    const glm::ivec2 px = window_->drawableSize();
    for (const Case& c : cases) {
        device_->beginFrame(px.x, px.y);
        device_->beginCamera(camera());
        device_->endCamera();
        CameraDesc second = camera();
        second.clearMode = c.clear;
        second.clearColour = {0, 1, 0, 1};
        second.drawnArea = c.area;
        device_->beginCamera(second);
        if (c.mesh) device_->drawMesh(quad, glm::scale(glm::mat4(1), glm::vec3(20)), red);
        device_->endCamera();
        const Image shot = finish();
        int inside = 0, outsideTouched = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                // The area in whole pixels: any pixel it reaches into.
                const float fx = static_cast<float>(x), fy = static_cast<float>(shot.height - 1 - y);
                const bool in = c.area.w > 0 && c.area.h > 0 && fx + 1 > c.area.x * px.x &&
                                fx < (c.area.x + c.area.w) * px.x && fy + 1 > c.area.y * px.y &&
                                fy < (c.area.y + c.area.h) * px.y;
                const glm::u8vec4 p = shot.at(x, y);
                if (!in) {
                    outsideTouched += !near(p, kBlue);
                } else {
                    ++inside;
                    if (c.mesh)
                        EXPECT_TRUE(near(p, kRed)) << c.name << " at " << x << ", " << y;
                    else
                        EXPECT_FALSE(near(p, kBlue)) << c.name << ": sky at " << x << ", " << y;
                }
            }
        EXPECT_EQ(outsideTouched, 0) << c.name;
        EXPECT_EQ(inside > 0, c.area.w > 0 && c.area.h > 0) << c.name;
    }
}

TEST_F(GlRenderDeviceTest, WaterLevelsPickOpaqueOrBlendedWithOrWithoutTheMirroredPicture) {
    // The mirrored picture: a target cleared to red. The water is green over a blue clear.
    RenderTargetId target = device_->createRenderTarget(16, 16, 16);
    ASSERT_NE(target, 0u);
    struct Case {
        int level;
        bool reflected, blended;
    } cases[] = {{100, false, false}, {150, false, true}, {200, true, false}, {250, true, true}};
    MeshId quad = device_->createMesh(MeshFactory::quad());
    glm::ivec2 px = window_->drawableSize();
    for (const Case& c : cases) {
        Material water;
        water.program = ShaderProgram::Water;
        water.shaderLod = c.level;
        water.colour = {0, 1, 0, 1};
        water.floats["_Alpha"] = 0.5f;
        water.floats["_ReflectionIntensity"] = 1;
        water.textures["_ReflectionTex"] = device_->renderTargetTexture(target);
        glm::mat4 centre(0);
        centre[3] = glm::vec4(0.5f, 0.5f, 0, 1);  // every point samples the texture's middle
        water.matrices["_ProjMatrix"] = centre;

        device_->beginFrame(px.x, px.y);
        CameraDesc mirror = camera();
        mirror.target = target;
        mirror.clearColour = kRed;
        device_->beginCamera(mirror);
        device_->endCamera();
        CameraDesc screen = camera();
        screen.ambient = glm::vec3(1);  // lit by the ambient alone: plain green
        device_->beginCamera(screen);
        device_->drawMesh(quad, glm::mat4(1), water);
        device_->endCamera();
        Image shot = finish();
        const glm::u8vec4 p = shot.at(shot.width / 2, shot.height / 2);
        const std::string what = "level " + std::to_string(c.level);
        EXPECT_EQ(p.r > 100, c.reflected) << what << ": red " << int(p.r);
        EXPECT_EQ(p.g > 100, !c.reflected) << what << ": green " << int(p.g);
        EXPECT_EQ(p.b > 80, c.blended) << what << ": blue " << int(p.b);
    }
}

// A mirror's picture is laid over the screen as the camera sees it, so a reflective surface
// with its intensity at one shows, at each of its pixels, the picture's pixel at the same place
// (the water a little aside, where its ripples shake it), however steeply the surface is
// seen: the picture's coordinate is projective, and only its division may be left to the pixel.
TEST_F(GlRenderDeviceTest, ReflectiveSurfacesShowTheirMirrorsPictureWhereTheirPixelsAre) {
    const glm::ivec2 px = window_->drawableSize();
    // Red counts columns and green rows from the top, four levels a pixel.
    Image ramp(px.x, px.y);
    for (int y = 0; y < px.y; ++y)
        for (int x = 0; x < px.x; ++x) ramp.set(x, y, glm::u8vec4(std::min(4 * x, 255), std::min(4 * y, 255), 0, 255));
    const TextureId picture = device_->createTexture(ramp, false, false);
    ASSERT_NE(picture, 0u);
    const CameraDesc view = camera();
    const glm::mat4 toPicture = glm::translate(glm::mat4(1), glm::vec3(0.5f)) *
                                glm::scale(glm::mat4(1), glm::vec3(0.5f)) * view.projection * view.worldToCamera;
    // Ripples of a plain white picture move the water's sample by 0.0075 of the picture each way.
    const float rippleShift = 0.0075f * 4.0f * static_cast<float>(px.x);
    struct Case {
        const char* name;
        bool water;
        glm::mat4 model;
    };
    const glm::mat4 tilted = glm::translate(glm::mat4(1), {0, 0, 2}) *
                             glm::rotate(glm::mat4(1), glm::radians(-70.0f), glm::vec3(1, 0, 0)) *
                             glm::scale(glm::mat4(1), glm::vec3(12));
    const Case cases[] = {
        {"mirror facing the camera", false, glm::scale(glm::mat4(1), glm::vec3(3))},
        {"mirror seen steeply", false, tilted},
        {"mirror seen steeply and turned", false,
         glm::rotate(glm::mat4(1), glm::radians(35.0f), glm::vec3(0, 0, 1)) * tilted},
        {"water seen steeply", true, tilted},
    };
    const MeshId quad = device_->createMesh(MeshFactory::quad());
    for (const Case& c : cases) {
        Material m;
        m.program = c.water ? ShaderProgram::Water : ShaderProgram::Standard;
        m.shaderLod = 200;
        m.colour = kRed;
        m.textures["_ReflectionTex"] = picture;
        m.floats["_ReflectionIntensity"] = 1;
        m.floats["_ShoreLineIntensity"] = 0;
        // The water's matrix takes its position divided by its scale.
        const glm::vec3 scale(glm::length(c.model[0]), glm::length(c.model[1]), glm::length(c.model[2]));
        m.matrices["_ProjMatrix"] = c.water ? toPicture * glm::scale(glm::mat4(1), 1.0f / scale) : toPicture;
        device_->beginFrame(px.x, px.y);
        device_->beginCamera(view);
        device_->drawMesh(quad, c.model, m);
        device_->endCamera();
        const Image shot = finish();
        const float shift = c.water ? rippleShift : 0.0f;
        int covered = 0, wrong = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const glm::u8vec4 p = shot.at(x, y);
                if (p.b > 128) continue;  // the clear
                ++covered;
                // The bottom row and right column of the picture clamp the shifted sample.
                const float wantR = std::min(4.0f * static_cast<float>(x) + shift, 4.0f * (px.x - 1));
                const float wantG = std::max(4.0f * static_cast<float>(y) - shift, 0.0f);
                wrong += std::abs(p.r - wantR) > 3 || std::abs(p.g - wantG) > 3;
            }
        EXPECT_GT(covered, shot.width * shot.height / 3) << c.name;
        EXPECT_EQ(wrong, 0) << c.name << ": of " << covered << " pixels";
    }
}

// A picture drawn much smaller than it is shows the mean of its pixels, whatever its size:
// every smaller level down to one pixel is there.
TEST_F(GlRenderDeviceTest, MipmappedPicturesDrawnSmallShowTheirMeanColour) {
    for (const glm::ivec2 size : {glm::ivec2(64, 64), glm::ivec2(48, 20)}) {
        Image stripes(size.x, size.y);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                stripes.set(x, y, x % 2 ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 255, 0, 255));
        TextureId tex = device_->createTexture(stripes, false, true);
        ASSERT_NE(tex, 0u);
        glm::ivec2 px = window_->drawableSize();
        device_->beginFrame(px.x, px.y);
        device_->drawScreenQuad({0, 0, float(px.x), float(px.y)}, 0, kBlue);
        device_->drawScreenQuad({8, 8, 2, 2}, tex, glm::vec4(1));
        Image shot = finish();
        const glm::ivec4 got(shot.at(9, shot.height - 10));
        EXPECT_NEAR(got.r, 128, 12) << size.x << " x " << size.y;
        EXPECT_NEAR(got.g, 128, 12) << size.x << " x " << size.y;
        EXPECT_LT(got.b, 12) << size.x << " x " << size.y;
        device_->destroyTexture(tex);
    }
}

TEST_F(GlRenderDeviceTest, RenderTargetShownThroughTheOverlayKeepsRowsTopFirst) {
    RenderTargetId target = device_->createRenderTarget(32, 32);
    ASSERT_NE(target, 0u);
    TextureId colour = device_->renderTargetTexture(target);
    EXPECT_EQ(device_->textureSize(colour), glm::ivec2(32, 32));
    MeshId cube = device_->createMesh(MeshFactory::cube());
    Material red;
    red.colour = kRed;
    red.unlit = true;

    glm::ivec2 px = window_->drawableSize();
    device_->beginFrame(px.x, px.y);
    CameraDesc toTexture = camera();
    toTexture.target = target;
    device_->beginCamera(toTexture);
    device_->drawMesh(cube, glm::mat4(1), red);
    device_->endCamera();
    CameraDesc screen = camera();
    device_->beginCamera(screen);
    device_->endCamera();
    // Whole screen shows the texture; then a green band over the bottom quarter.
    device_->drawScreenQuad({0, 0, float(px.x), float(px.y)}, colour, glm::vec4(1));
    device_->drawScreenQuad({0, 0, float(px.x), px.y / 4.0f}, 0, {0, 1, 0, 1});
    Image shot = finish();
    EXPECT_TRUE(near(shot.at(shot.width / 2, shot.height / 2), kRed));
    EXPECT_TRUE(near(shot.at(1, 1), kBlue));                       // top row: the texture's clear
    EXPECT_TRUE(near(shot.at(1, shot.height - 2), {0, 1, 0, 1}));  // bottom row: the band
}

// Small pictures and tall ones (sent to the driver a band of rows at a time) alike.
TEST_F(GlRenderDeviceTest, UploadedPicturesStayUpright) {
    const glm::vec4 kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
    struct Case {
        const char* name;
        int width, height;
        std::vector<glm::vec4> stripes;  // from the top, equal heights
    };
    const Case cases[] = {
        {"a small picture", 4, 4, {kRed, kGreen}},
        {"a tall picture", 16, 3000, {kRed, kGreen, kBlue}},
        {"a wide picture", 3000, 300, {kBlue, kRed, kGreen}},
    };
    for (const Case& c : cases) {
        Image picture(c.width, c.height);
        const int stripe = c.height / static_cast<int>(c.stripes.size());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                picture.set(x, y, toBytes(c.stripes[std::min<size_t>(y / stripe, c.stripes.size() - 1)]));
        TextureId tex = device_->createTexture(picture, false, false);
        glm::ivec2 px = window_->drawableSize();
        device_->beginFrame(px.x, px.y);
        device_->drawScreenQuad({0, 0, float(px.x), float(px.y)}, tex, glm::vec4(1));
        Image shot = finish();
        for (size_t i = 0; i < c.stripes.size(); ++i) {
            const int y = static_cast<int>((i + 0.5) * shot.height / c.stripes.size());
            EXPECT_TRUE(near(shot.at(shot.width / 2, y), c.stripes[i]))
                << c.name << ", stripe " << i << " from the top";
        }
        device_->destroyTexture(tex);
    }
}

// A picture on a mesh keeps its corners where they belong, lit or not, and its texture
// placement moves it along its own axis only.
TEST_F(GlRenderDeviceTest, PicturesOnMeshesKeepTheirCornersLitOrUnlit) {
    const glm::u8vec4 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255);
    // Quarters of eight by eight pixels: red top left, green top right, blue and white below.
    Image picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture.set(x, y, y < 4 ? (x < 4 ? red : green) : (x < 4 ? blue : white));
    const TextureId tex = device_->createTexture(picture, true, false);
    ASSERT_NE(tex, 0u);
    const MeshId quad = device_->createMesh(MeshFactory::quad());
    struct Case {
        const char* name;
        bool unlit;
        glm::vec2 offset;
        glm::u8vec4 topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"unlit", true, {0, 0}, red, green, blue, white},
        {"lit", false, {0, 0}, red, green, blue, white},
        {"lit, moved half its width", false, {0.5f, 0}, green, red, white, blue},
        {"lit, moved half its height", false, {0, 0.5f}, blue, white, red, green},
    };
    const glm::ivec2 px = window_->drawableSize();
    for (const Case& c : cases) {
        Material m;
        m.unlit = c.unlit;
        m.mainTexture = tex;
        m.textureOffset = c.offset;
        CameraDesc view = camera();
        view.ambient = glm::vec3(1);  // no lights: the lit picture shows its own colours
        device_->beginFrame(px.x, px.y);
        device_->beginCamera(view);
        device_->drawMesh(quad, glm::scale(glm::mat4(1), glm::vec3(3)), m);
        device_->endCamera();
        const Image shot = finish();
        const int w = shot.width, h = shot.height;
        auto colour = [](glm::u8vec4 p) { return glm::vec4(p) / 255.0f; };
        EXPECT_TRUE(near(shot.at(w / 4, h / 4), colour(c.topLeft))) << c.name << ": top left";
        EXPECT_TRUE(near(shot.at(3 * w / 4, h / 4), colour(c.topRight))) << c.name << ": top right";
        EXPECT_TRUE(near(shot.at(w / 4, 3 * h / 4), colour(c.bottomLeft))) << c.name << ": bottom left";
        EXPECT_TRUE(near(shot.at(3 * w / 4, 3 * h / 4), colour(c.bottomRight))) << c.name << ": bottom right";
    }
}

// The frame read into the pixels of the last one replaces them whole, upright.
TEST_F(GlRenderDeviceTest, AFrameReadOverTheLastOneReplacesIt) {
    auto halves = [&](glm::u8vec4 top, glm::u8vec4 bottom) {
        Image picture(2, 2, bottom);
        for (int x = 0; x < 2; ++x) picture.set(x, 0, top);
        return device_->createTexture(picture, false, false);
    };
    const TextureId redOverGreen = halves({255, 0, 0, 255}, {0, 255, 0, 255});
    const TextureId blueOverRed = halves({0, 0, 255, 255}, {255, 0, 0, 255});
    glm::ivec2 px = window_->drawableSize();
    Image shot;
    for (TextureId tex : {redOverGreen, blueOverRed}) {
        device_->beginFrame(px.x, px.y);
        device_->drawScreenQuad({0, 0, float(px.x), float(px.y)}, tex, glm::vec4(1));
        device_->endFrame();
        ASSERT_TRUE(device_->readPixels(shot));
        window_->swap();
    }
    ASSERT_EQ(shot.width, px.x);
    ASSERT_EQ(shot.height, px.y);
    EXPECT_TRUE(near(shot.at(shot.width / 2, 2), {0, 0, 1, 1}));
    EXPECT_TRUE(near(shot.at(shot.width / 2, shot.height - 3), kRed));
}

TEST_F(GlRenderDeviceTest, MaterialVariantsBlendAndReflect) {
    Image greenPixel(1, 1, {0, 255, 0, 255});
    TextureId green = device_->createTexture(greenPixel, false, false);
    // Maps every point to the middle of the reflection texture.
    glm::mat4 toMiddle(0);
    toMiddle[3] = glm::vec4(0.5f, 0.5f, 0, 1);
    auto water = [&](int lod) {
        Material m;
        m.colour = kRed;
        m.unlit = true;
        m.shaderLod = lod;
        m.textures["_ReflectionTex"] = green;
        m.matrices["_ProjMatrix"] = toMiddle;
        m.floats["_ReflectionIntensity"] = 1.0f;
        return m;
    };
    Material halfRed;
    halfRed.colour = {1, 0, 0, 0.5f};
    halfRed.unlit = true;
    halfRed.transparent = true;
    struct Case {
        const char* name;
        Material material;
        glm::vec4 expected;
    };
    Case cases[] = {
        {"reflection shown at level 200", water(200), {0, 1, 0, 1}},
        {"no reflection below 200", water(100), kRed},
        {"transparent blends over the clear", halfRed, {0.5f, 0, 0.5f, 1}},
    };
    MeshId quad = device_->createMesh(MeshFactory::quad());
    glm::ivec2 px = window_->drawableSize();
    for (const Case& c : cases) {
        device_->beginFrame(px.x, px.y);
        device_->beginCamera(camera());
        device_->drawMesh(quad, glm::mat4(1), c.material);
        device_->endCamera();
        Image shot = finish();
        EXPECT_TRUE(near(shot.at(shot.width / 2, shot.height / 2), c.expected)) << c.name;
    }
}

TEST_F(GlRenderDeviceTest, TextAndSkyDraw) {
    glm::ivec2 px = window_->drawableSize();
    device_->beginFrame(px.x, px.y);
    CameraDesc cam = camera();
    cam.clearMode = ClearMode::Skybox;
    device_->beginCamera(cam);
    device_->endCamera();
    device_->drawText("W", {px.x / 2.0f, px.y / 2.0f}, 40, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
    Image shot = finish();
    // Level view: the sky near the horizon colour at the edges, white glyph strokes in the middle.
    glm::u8vec4 edge = shot.at(0, shot.height / 2);
    EXPECT_GT(edge.b, edge.r);
    int white = 0;
    for (int y = shot.height / 4; y < shot.height * 3 / 4; ++y)
        for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x)
            if (shot.at(x, y).r > 240 && shot.at(x, y).g > 240) ++white;
    EXPECT_GT(white, 20);
    EXPECT_GT(device_->stats().overlayQuads, 0);
}

// Glyphs cover the screen by their coverage: a "T" in green over red is green where its
// strokes are, red beside them and blended along their edges, with its bar at the top.
TEST_F(GlRenderDeviceTest, TextCoversByGlyphCoverageAndStandsUpright) {
    glm::ivec2 px = window_->drawableSize();
    device_->beginFrame(px.x, px.y);
    device_->drawScreenQuad({0, 0, float(px.x), float(px.y)}, 0, kRed);
    device_->drawText("T", {px.x / 2.0f, px.y / 2.0f}, 48, {0, 1, 0, 1}, TextAnchor::MiddleCenter);
    Image shot = finish();
    int green = 0, red = 0, blended = 0;
    int top = shot.height, bottom = -1;
    std::vector<int> rowInk(shot.height, 0);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const glm::u8vec4 p = shot.at(x, y);
            if (p.g > 240 && p.r < 15)
                ++green;
            else if (p.r > 240 && p.g < 15)
                ++red;
            else if (std::abs(int(p.r) + int(p.g) - 255) < 12 && p.b < 15)
                ++blended;
            if (p.g > 128) {
                ++rowInk[y];
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_GT(green, 40);
    EXPECT_GT(red, shot.width * shot.height / 2);
    EXPECT_GT(blended, 6);
    ASSERT_GT(bottom, top + 8);
    // Rows are top first: the bar is the widest row, near the top of the glyph.
    EXPECT_GT(rowInk[top + 1], 2 * rowInk[bottom - 1]);
}

// The sky is behind everything: opaque meshes cover it wherever they stand, blended ones
// show it through them, and every pixel left over is the sky's.
TEST_F(GlRenderDeviceTest, SkyStaysBehindOpaqueAndUnderBlendedMeshes) {
    MeshId quad = device_->createMesh(MeshFactory::quad());
    Material red;
    red.colour = kRed;
    red.unlit = true;
    Material halfGreen;
    halfGreen.colour = {0, 1, 0, 0.5f};
    halfGreen.unlit = true;
    halfGreen.transparent = true;
    CameraDesc cam = camera();
    cam.clearMode = ClearMode::Skybox;
    const glm::mat4 left = glm::translate(glm::mat4(1), {-0.5f, 0, 0}) * glm::scale(glm::mat4(1), glm::vec3(0.8f));
    const glm::mat4 right = glm::translate(glm::mat4(1), {0.5f, 0, 0}) * glm::scale(glm::mat4(1), glm::vec3(0.8f));
    glm::ivec2 px = window_->drawableSize();
    auto frame = [&](bool withMeshes) {
        device_->beginFrame(px.x, px.y);
        device_->beginCamera(cam);
        if (withMeshes) {
            device_->drawMesh(quad, right, halfGreen);
            device_->drawMesh(quad, left, red);
        }
        device_->endCamera();
        return finish();
    };
    const Image sky = frame(false);
    const Image shot = frame(true);
    const int w = shot.width, h = shot.height;
    EXPECT_EQ(shot.at(w / 4, h / 2), glm::u8vec4(255, 0, 0, 255)) << "the opaque quad hides the sky";
    const glm::u8vec4 behind = sky.at(w * 3 / 4, h / 2), seen = shot.at(w * 3 / 4, h / 2);
    EXPECT_NEAR(seen.g, 128 + behind.g / 2, 2) << "the blended quad shows the sky through it";
    EXPECT_NEAR(seen.b, behind.b / 2, 2);
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(w - 1, 0), glm::ivec2(w / 2, 1), glm::ivec2(w / 2, h - 2)})
        EXPECT_EQ(shot.at(p.x, p.y), sky.at(p.x, p.y)) << "sky at " << p.x << "," << p.y;
}

// A point light lights what lies within its range, a wide mesh too when only its far end
// is within it, and leaves what lies beyond it as the ambient light alone shows it.
TEST_F(GlRenderDeviceTest, PointLightsLightWhatTheyReach) {
    MeshId quad = device_->createMesh(MeshFactory::quad());
    Material grey;
    grey.colour = {0.5f, 0.5f, 0.5f, 1};
    grey.floats["_Specular"] = 0;
    struct Case {
        const char* name;
        glm::mat4 model;
        glm::vec3 light;
        float range;
        float seenAt;  // world x of the pixel looked at
        bool lit;
    } cases[] = {
        {"in front of the quad", glm::mat4(1), {0, 0, -0.5f}, 1.5f, 0, true},
        {"far beside it", glm::mat4(1), {10, 0, -0.5f}, 1.5f, 0, false},
        {"at the end of a wide quad", glm::scale(glm::mat4(1), {6, 1, 1}), {1.3f, 0, -0.3f}, 1.0f, 1.3f, true},
    };
    glm::ivec2 px = window_->drawableSize();
    auto frame = [&](const glm::mat4& model, const LightDesc* light) {
        CameraDesc cam = camera();
        cam.clearColour = {0, 0, 0, 1};
        cam.ambient = glm::vec3(0.3f);
        if (light) cam.addLight(*light);
        device_->beginFrame(px.x, px.y);
        device_->beginCamera(cam);
        device_->drawMesh(quad, model, grey);
        device_->endCamera();
        return finish();
    };
    for (const Case& c : cases) {
        LightDesc point;
        point.type = LightType::Point;
        point.position = c.light;
        point.range = c.range;
        const Image unlit = frame(c.model, nullptr);
        const Image shot = frame(c.model, &point);
        // The camera 3 m away sees 3 * tan(30 degrees) to either side of the middle.
        const int x = static_cast<int>((0.5f + 0.5f * c.seenAt / (3 * std::tan(glm::radians(30.0f)))) * shot.width);
        const int y = shot.height / 2;
        if (c.lit)
            EXPECT_GT(shot.at(x, y).r, unlit.at(x, y).r + 20) << c.name;
        else
            EXPECT_EQ(shot.at(x, y), unlit.at(x, y)) << c.name;
    }
}

// The vertex colours of a mesh may change over a triangle; each pixel's colour is then lit
// by the light at that pixel (a white corner in the dark and a black one in the light make
// grey between them, not black).
TEST_F(GlRenderDeviceTest, ColoursChangingOverATriangleAreLitWhereTheyAre) {
    MeshData mesh = MeshFactory::quad();  // corners: lower left, lower right, upper right, upper left
    mesh.colours = {glm::vec4(1), glm::vec4(0, 0, 0, 1), glm::vec4(0, 0, 0, 1), glm::vec4(1)};
    mesh.normals = {{0, 0, 1}, {0, 0, -1}, {0, 0, -1}, {0, 0, 1}};  // the left side turned from the light
    MeshId quad = device_->createMesh(mesh);
    Material white;
    white.floats["_Specular"] = 0;
    CameraDesc cam = camera();
    cam.clearColour = {0, 0, 0, 1};
    cam.ambient = glm::vec3(0);
    LightDesc sun;
    sun.direction = {0, 0, 1};  // along the view, onto the quad's face
    cam.addLight(sun);
    glm::ivec2 px = window_->drawableSize();
    device_->beginFrame(px.x, px.y);
    device_->beginCamera(cam);
    device_->drawMesh(quad, glm::mat4(1), white);
    device_->endCamera();
    Image shot = finish();
    const glm::u8vec4 middle = shot.at(shot.width / 2, shot.height / 2);
    EXPECT_NEAR(middle.r, 64, 20) << "half white, half lit";
    EXPECT_EQ(middle.r, middle.b);
}

// Screen pictures and texts parked beside the screen (pages waiting to slide in) are not
// drawn at all; one that reaches into the screen is drawn, and shows where it reaches.
TEST_F(GlRenderDeviceTest, OverlayBesideTheScreenIsNotDrawn) {
    glm::ivec2 px = window_->drawableSize();
    const float w = static_cast<float>(px.x), h = static_cast<float>(px.y);
    device_->beginFrame(px.x, px.y);
    device_->drawScreenQuad({0, 0, w, h}, 0, kBlue);
    const Rect beside[] = {{-w, 0, w, h}, {w, 0, 40, 40}, {0, h, 40, 40}, {0, -40, 40, 40}, {w + 10, h + 10, 5, 5}};
    for (const Rect& r : beside) device_->drawScreenQuad(r, 0, kRed);
    device_->drawText("OFF", {-200, h / 2}, 20, {1, 1, 1, 1});
    device_->drawText("OFF", {w / 2, h + 200}, 20, {1, 1, 1, 1}, TextAnchor::MiddleCenter, false,
                      {1, {0, 0, 0, 1}, {2, -2}, {0, 0, 0, 1}});
    device_->drawScreenQuad({w - 8, 0, 16, h}, 0, kRed);  // half of it on the screen
    Image shot = finish();
    EXPECT_EQ(device_->stats().overlayQuads, 2);
    EXPECT_EQ(device_->stats().drawCalls, 1);
    EXPECT_TRUE(near(shot.at(px.x - 2, px.y / 2), kRed));
    EXPECT_TRUE(near(shot.at(px.x - 12, px.y / 2), kBlue));
    EXPECT_TRUE(near(shot.at(2, 2), kBlue));
}

// Meshes drawn alike (one mesh, one texture, one culling) go to the GPU as one draw of
// instances; each still stands where its own matrix puts it, in its own colour, and one
// that moves between frames (a prop that was hit) is drawn where it went.
TEST_F(GlRenderDeviceTest, AlikeMeshesAreOneDrawAndEachKeepsItsPlaceAndColour) {
    MeshId cube = device_->createMesh(MeshFactory::cube());
    MeshId quad = device_->createMesh(MeshFactory::quad());
    const Image white(4, 4, glm::u8vec4(255));
    const TextureId picture = device_->createTexture(white);
    struct Prop {
        MeshId mesh;
        glm::vec3 at;
        glm::vec4 colour;
        TextureId texture;
        bool mirrored;
    };
    const glm::vec4 green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, white4{1, 1, 1, 1};
    std::vector<Prop> props = {
        {cube, {-1.1f, 0.6f, 0}, kRed, 0, false},  {cube, {0, 0.6f, 0}, green, 0, false},
        {cube, {1.1f, 0.6f, 0}, yellow, 0, false}, {cube, {-1.1f, -0.6f, 0}, white4, picture, false},
        {cube, {0, -0.6f, 0}, green, 0, true},     {quad, {1.1f, -0.6f, 0}, kRed, 0, false},
    };
    const int expectedDraws = 4;  // plain cubes; the textured one; the mirrored one; the quad
    glm::ivec2 px = window_->drawableSize();
    const CameraDesc cam = camera();
    auto pixelOf = [&](const glm::vec3& p) {
        glm::vec4 clip = cam.projection * cam.worldToCamera * glm::vec4(p, 1);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // readPixels rows run top first.
        return glm::ivec2((ndc.x * 0.5f + 0.5f) * px.x, (0.5f - ndc.y * 0.5f) * px.y);
    };
    for (int frame = 0; frame < 2; ++frame) {
        if (frame == 1) props[1].at = {0, 1.35f, 0};  // knocked up and out of its row
        device_->beginFrame(px.x, px.y);
        device_->beginCamera(cam);
        for (const Prop& p : props) {
            Material m;
            m.colour = p.colour;
            m.unlit = true;
            m.mainTexture = p.texture;
            glm::mat4 model = glm::translate(glm::mat4(1), p.at) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
            if (p.mirrored) model = model * glm::scale(glm::mat4(1), {-1, 1, 1});
            device_->drawMesh(p.mesh, model, m);
        }
        device_->endCamera();
        Image shot = finish();
        for (const Prop& p : props) {
            const glm::ivec2 at = pixelOf(p.at);
            EXPECT_TRUE(near(shot.at(at.x, at.y), p.colour))
                << "frame " << frame << ", prop at " << p.at.x << " " << p.at.y;
        }
        if (frame == 1) {
            const glm::ivec2 left = pixelOf({0, 0.6f, 0});
            EXPECT_TRUE(near(shot.at(left.x, left.y), kBlue)) << "the moved prop is not drawn where it was";
        }
        EXPECT_EQ(device_->stats().meshes, static_cast<int>(props.size()));
        EXPECT_EQ(device_->stats().drawCalls, expectedDraws);
        EXPECT_EQ(device_->stats().triangles, 5 * 12 + 2);
    }
}

}  // namespace
}  // namespace eng
