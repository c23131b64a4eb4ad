// The window back end end to end: a small scene drawn through OpenGL, the screen overlay and
// Dear ImGui, read back as a screenshot; SDL events reaching the engine's input. Needs a
// display (Xvfb in CI) and is skipped without one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/app/AppRunner.h"
#include "engine/app/Application.h"
#include "engine/app/Backend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureLibrary.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUITexture.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

constexpr int kWidth = 160, kHeight = 100;

// Immediate-mode drawing in two corners: a plain box and a picture.
class CornerGui : public Component {
public:
    GUISkin skin;
    void OnGUI() override {
        skin.box.backgroundColor = {1, 1, 0, 1};
        GUI::setSkin(&skin);
        GUI::Box({kWidth - 20.0f, 0, 20, 20}, "");
        GUI::DrawTexture({0, 0, 20, 20}, "test_cyan");
    }
    static void Reflect(ClassBuilder<CornerGui>&) {}
};

// An immediate-mode label in white, large enough to count its pixels.
class LabelGui : public Component {
public:
    void OnGUI() override {
        GUIStyle style;
        style.fontSize = 40;
        style.textColor = {1, 1, 1, 1};
        GUI::Label({10, 10, kWidth - 20.0f, kHeight - 20.0f}, "HOW", style);
    }
    static void Reflect(ClassBuilder<LabelGui>&) {}
};

class WindowedRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
        AppRunner::registerEngineComponents();
        registerComponent<CornerGui>("CornerGui");
        registerComponent<LabelGui>("LabelGui");
        World::current().clear();
        Time::reset();
        Input::reset();
        Application::setPersistentDataPath(data_.path());
        Screen::width = kWidth;
        Screen::height = kHeight;
        std::string error;
        backend_ = Backend::create(false, kWidth, kHeight, error);
        ASSERT_TRUE(backend_) << error;
        ASSERT_TRUE(backend_->windowed());
    }
    void TearDown() override {
        World::current().clear();
        backend_.reset();
        Application::setPaused(false);
        Screen::width = 1280;
        Screen::height = 800;
    }

    static bool near(glm::u8vec4 px, glm::ivec3 want) {
        return std::abs(px.r - want.r) < 40 && std::abs(px.g - want.g) < 40 && std::abs(px.b - want.b) < 40;
    }

    void buildScene() {
        World& w = World::current();
        GameObject* cam = w.createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().setPosition({0, 0, -5});
        Camera* c = cam->AddComponent<Camera>();
        c->clearFlags = ClearMode::SolidColor;
        c->backgroundColor = {1, 0, 0, 1};
        GameObject* cube = w.createObject("Cube");
        cube->transform().setLocalScale({2, 2, 2});
        MeshRenderer* r = cube->AddComponent<MeshRenderer>();
        r->color = {0, 1, 0, 1};
        r->unlit = true;
        GameObject* corner = w.createObject("Corner");
        GUITexture* t = corner->AddComponent<GUITexture>();
        t->pixelInset = {0, 0, 20, 20};
        t->color = {0, 0, 1, 1};
        w.createObject("Gui")->AddComponent<CornerGui>();
        PictureLibrary::define(
            "test_cyan",
            {{"kind", "gradient"}, {"width", 4}, {"height", 4}, {"top", {0, 1, 1}}, {"bottom", {0, 1, 1}}});
    }

    test::TempDir data_;
    std::unique_ptr<Backend> backend_;
};

TEST_F(WindowedRenderTest, SceneOverlayAndInterfaceReachTheScreenshot) {
    buildScene();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(backend_->pumpEvents());
        World::current().runFrame(1.0f / 60.0f);
        backend_->present();
    }
    const std::string path = data_.path() + "/shot.png";
    std::string error;
    ASSERT_TRUE(backend_->screenshot(path, error)) << error;
    Image shot;
    ASSERT_TRUE(ImageIO::load(path, shot, &error)) << error;
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    // Rows from the top: the sky-less background, the cube, the overlay square at the
    // bottom-left, the interface box top-right and the interface picture top-left.
    EXPECT_TRUE(near(shot.at(kWidth / 2, kHeight / 2), {0, 255, 0})) << "cube";
    EXPECT_TRUE(near(shot.at(kWidth - 40, kHeight / 2), {255, 0, 0})) << "background";
    EXPECT_TRUE(near(shot.at(5, kHeight - 5), {0, 0, 255})) << "screen texture";
    EXPECT_TRUE(near(shot.at(kWidth - 5, 5), {255, 255, 0})) << "interface box";
    EXPECT_TRUE(near(shot.at(5, 5), {0, 255, 255})) << "interface picture";
}

// Interface text reaches the screen from the font atlas as coverage: white strokes, the
// background between them and blends along their edges, never solid boxes. A window opened
// after the first one closed is given the atlas baked for the first and shows the same text.
TEST_F(WindowedRenderTest, InterfaceTextShowsItsGlyphsCoverage) {
    Image first;
    for (int window = 0; window < 2; ++window) {
        SCOPED_TRACE(window == 0 ? "first window" : "second window");
        if (window > 0) {
            World::current().clear();
            backend_.reset();
            std::string error;
            backend_ = Backend::create(false, kWidth, kHeight, error);
            ASSERT_TRUE(backend_) << error;
        }
        World& w = World::current();
        GameObject* cam = w.createObject("Main Camera");
        Camera* c = cam->AddComponent<Camera>();
        c->clearFlags = ClearMode::SolidColor;
        c->backgroundColor = {1, 0, 0, 1};
        w.createObject("Gui")->AddComponent<LabelGui>();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(backend_->pumpEvents());
            World::current().runFrame(1.0f / 60.0f);
            backend_->present();
        }
        const std::string path = data_.path() + "/label.png";
        std::string error;
        ASSERT_TRUE(backend_->screenshot(path, error)) << error;
        Image shot;
        ASSERT_TRUE(ImageIO::load(path, shot, &error)) << error;
        int white = 0, red = 0, blended = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const glm::u8vec4 p = shot.at(x, y);
                if (p.r > 240 && p.g > 240 && p.b > 240)
                    ++white;
                else if (p.r > 240 && p.g < 15 && p.b < 15)
                    ++red;
                else if (p.r > 240 && std::abs(int(p.g) - int(p.b)) < 12)
                    ++blended;
            }
        EXPECT_GT(white, 60);
        EXPECT_GT(red, shot.width * shot.height / 2);
        EXPECT_GT(blended, 30);
        if (window == 0)
            first = shot;
        else
            EXPECT_TRUE(shot.pixels == first.pixels) << "the second window drew the text differently";
    }
}

// Fingers on a touch screen are touches of their own (one holds the joystick, another bites),
// and a mouse moving over the window with no button down drags nothing a finger holds.
TEST_F(WindowedRenderTest, FingersAreTouchesOfTheirOwnAndAHoveringMouseDragsNothing) {
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;  // from the top, as the window's rows
        push(e);
    };
    finger(SDL_FINGERDOWN, 7001, 0.25f, 0.75f);
    finger(SDL_FINGERDOWN, 7002, 0.75f, 0.75f);
    ASSERT_TRUE(backend_->pumpEvents());
    Input::beginFrame(1.0f / 60.0f);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(0.75f * kWidth, 0.25f * kHeight));
    ASSERT_EQ(Input::pressesThisFrame().size(), 1u) << "the first finger is the pointer";
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0.25f * kWidth, 0.25f * kHeight));

    finger(SDL_FINGERMOTION, 7001, 0.3f, 0.7f);
    finger(SDL_FINGERUP, 7002, 0.75f, 0.75f);
    backend_->pumpEvents();
    Input::beginFrame(1.0f / 60.0f);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0.3f * kWidth, 0.3f * kHeight)) << "the finger, not the mouse";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    finger(SDL_FINGERUP, 7001, 0.3f, 0.7f);
    backend_->pumpEvents();
    Input::beginFrame(1.0f / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::beginFrame(1.0f / 60.0f);
    EXPECT_EQ(Input::touchCount(), 0);

    // The pointer held by a tool (the automation's drag) stays where the tool put it.
    Input::queuePointer({20, 20}, true);
    SDL_Event hover{};
    hover.type = SDL_MOUSEMOTION;
    hover.motion.x = 150;
    hover.motion.y = 10;
    push(hover);
    backend_->pumpEvents();
    Input::beginFrame(1.0f / 60.0f);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(20, 20));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(20, 20));
}

TEST_F(WindowedRenderTest, WindowEventsBecomeInput) {
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 30;
    down.button.y = 80;  // window rows run down, the engine's run up
    push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    push(key);
    ASSERT_TRUE(backend_->pumpEvents());
    Input::beginFrame(1.0f / 60.0f);
    ASSERT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::pressesThisFrame().size(), 1u);
    EXPECT_EQ(Input::pressesThisFrame()[0], glm::vec2(30, kHeight - 80));
    EXPECT_TRUE(Input::GetKeyDown("W"));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    push(focus);
    backend_->pumpEvents();
    EXPECT_TRUE(Application::isPaused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(focus);
    backend_->pumpEvents();
    EXPECT_FALSE(Application::isPaused());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(backend_->pumpEvents());
}

}  // namespace
