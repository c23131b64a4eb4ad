// The windowed back end: an SDL window with an OpenGL context, the GL render device under
// the render system, Dear ImGui's SDL and OpenGL 3 back ends for the immediate-mode
// interface, the sound device, and SDL's events turned into engine input.
#include <SDL.h>
#include <epoxy/gl.h>

#include <imgui/backends/imgui_impl_opengl3.h>
#include <imgui/backends/imgui_impl_sdl.h>
#include <imgui/imgui.h>

#include <unordered_map>

#include "engine/app/Application.h"
#include "engine/app/Backend.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/FingerIds.h"
#include "engine/input/Input.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/GlWindow.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/GuiContext.h"
#include "engine/ui/InterfaceSystem.h"

namespace eng {

namespace {

std::string keyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_SPACE:
            return "Space";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_AC_BACK:
            return "Escape";  // the phone's back key
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_TAB:
            return "Tab";
        default:
            break;
    }
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    return "";
}

class WindowBackend : public Backend {
public:
    static std::unique_ptr<Backend> open(int width, int height, std::string& error) {
        std::unique_ptr<WindowBackend> b(new WindowBackend());
        GlWindow::Options options;
        options.resizable = true;
        options.vsync = true;
        b->window_ = GlWindow::create(Application::productName, width, height, options, &error);
        if (!b->window_) return nullptr;
        std::unique_ptr<GlRenderDevice> device = GlRenderDevice::create(&error);
        if (!device) return nullptr;
        Log::info("OpenGL: " + device->describe());
        b->updateScreenSize();
        // A kept frame is shown before the next one draws into the same buffer.
        device->beforeFrame = [backend = b.get()] { backend->showHeld(); };
        b->gl_ = device.get();
        b->render_ = std::make_unique<RenderSystem>(std::move(device));
        b->interface_ = std::make_unique<InterfaceSystem>(*b->render_);
        if (!b->startImGui(error)) return nullptr;
        Audio::init(false);
        b->audio_ = true;
        return b;
    }

    ~WindowBackend() override {
        if (audio_) Audio::shutdown();
        GuiContext::setHooks({});
        if (window_) window_->makeCurrent();
        for (auto& [name, slot] : guiTextures_) glDeleteTextures(1, &slot.name);
        guiTextures_.clear();
        if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
        if (fontTexture_) {
            glDeleteTextures(1, &fontTexture_);
            ImGui::GetIO().Fonts->SetTexID(nullptr);
        }
        if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
        interface_.reset();
        render_.reset();  // GL resources go while the context lives
        window_.reset();
    }

    bool pumpEvents() override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            handle(ev);
        }
        return open_;
    }

    void present() override {
        if (held_) {
            // Nothing was drawn since the kept frame (a new frame would have shown it first):
            // it stays kept, or is shown now.
            if (!keep_) showHeld();
            return;
        }
        if (keep_ && gl_->frameDrawn()) {
            // The back buffer is undefined after a swap: a kept frame stays in it, for a
            // screenshot to read, until the next frame begins to draw and swaps it in first.
            glFlush();
            held_ = true;
            copied_ = false;
            return;
        }
        window_->swap();
    }

    void keepFrames(bool keep) override { keep_ = keep; }

    bool screenshot(const std::string& path, std::string& error) override {
        if (held_) {
            Image frame;
            if (!render_->device().readPixels(frame)) {
                error = "the frame could not be read back";
                return false;
            }
            return ImageIO::savePng(path, frame, &error);
        }
        if (copied_) return ImageIO::savePng(path, shown_, &error);
        error = "no frame has been shown yet";
        return false;
    }

    bool framePresented() const override { return held_ || copied_; }

    bool windowed() const override { return true; }

    bool resize(int width, int height, std::string& error) override {
        // The kept frame goes with the buffers: a copy of it stays for a screenshot.
        if (held_) {
            copied_ = render_->device().readPixels(shown_);
            showHeld();
        }
        auto* w = static_cast<SDL_Window*>(window_->sdlWindow());
        SDL_SetWindowSize(w, width, height);
        // The window manager may take a moment; the size events follow through pumpEvents.
        for (int i = 0; i < 100 && window_->drawableSize() != glm::ivec2(width, height); ++i) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
        updateScreenSize();
        if (window_->drawableSize() != glm::ivec2(width, height)) {
            error = "the window stayed at " + std::to_string(window_->drawableSize().x) + " x " +
                    std::to_string(window_->drawableSize().y);
            return false;
        }
        return true;
    }

private:
    struct GuiTexture {
        GLuint name = 0;
        unsigned version = 0;
    };

    WindowBackend() = default;

    void showHeld() {
        if (!held_) return;
        held_ = false;
        window_->swap();
    }

    bool startImGui(std::string& error) {
        GuiContext::ensure();
        if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window_->sdlWindow()), window_->glContext())) {
            error = "Dear ImGui's SDL back end did not start";
            return false;
        }
        imguiSdl_ = true;
        if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
            error = "Dear ImGui's OpenGL back end did not start";
            return false;
        }
        imguiGl_ = true;
        if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
            error = "Dear ImGui's OpenGL back end could not make its shaders";
            return false;
        }
        replaceFontTexture();
        GuiContext::Hooks hooks;
        hooks.newFrame = [] {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
        };
        hooks.render = [] {
            // Commands are in screen pixels: a letter-boxed screen is a band of the window.
            ImDrawData* data = ImGui::GetDrawData();
            if (!data) return;
            if (Screen::letterBoxed()) {
                const float top = static_cast<float>(Screen::windowHeight - Screen::offsetY - Screen::height);
                data->DisplayPos = ImVec2(-static_cast<float>(Screen::offsetX), -top);
                data->DisplaySize =
                    ImVec2(static_cast<float>(Screen::windowWidth), static_cast<float>(Screen::windowHeight));
            }
            ImGui_ImplOpenGL3_RenderDrawData(data);
        };
        hooks.texture = [this](const std::string& picture) { return guiTexture(picture); };
        GuiContext::setHooks(std::move(hooks));
        return true;
    }

    // The back end keeps the font atlas in four channels, white in three of them: one channel
    // that samples as white with the coverage for alpha draws the same for a quarter of the
    // memory. Once it is on the GPU the atlas keeps only its one-channel pixels, which a later
    // window's back end is given again, and not the font files it was baked from.
    void replaceFontTexture() {
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
        if (!pixels || w <= 0 || h <= 0) return;
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        GLint previous = 0, alignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glGenTextures(1, &fontTexture_);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
        IM_FREE(atlas->TexPixelsRGBA32);
        atlas->TexPixelsRGBA32 = nullptr;
        atlas->ClearInputData();
    }

    // The interface draws pictures through ImGui's renderer, which binds GL names: keep a
    // GL copy of each picture it uses, remade when the picture changes.
    uintptr_t guiTexture(const std::string& picture) {
        const unsigned version = PictureLibrary::version(picture);
        GuiTexture& slot = guiTextures_[picture];
        if (slot.name && slot.version == version) return slot.name;
        const Image& img = PictureLibrary::image(picture);
        if (img.empty()) return 0;
        // The render device tracks its own bindings: leave them as they were.
        GLint previous = 0, alignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        if (!slot.name) glGenTextures(1, &slot.name);
        glBindTexture(GL_TEXTURE_2D, slot.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        slot.version = version;
        return slot.name;
    }

    void updateScreenSize() {
        const glm::ivec2 px = window_->drawableSize();
        if (px.x > 0 && px.y > 0) Screen::setWindow(px.x, px.y);
    }

    // Window units to engine pixels from the bottom-left.
    glm::vec2 toScreen(float x, float y) const {
        const glm::ivec2 win = window_->size();
        const float sx = win.x > 0 ? static_cast<float>(Screen::windowWidth) / static_cast<float>(win.x) : 1;
        const float sy = win.y > 0 ? static_cast<float>(Screen::windowHeight) / static_cast<float>(win.y) : 1;
        return {x * sx - static_cast<float>(Screen::offsetX),
                static_cast<float>(Screen::windowHeight) - y * sy - static_cast<float>(Screen::offsetY)};
    }

    glm::vec2 fingerToScreen(float nx, float ny) const {
        return {nx * static_cast<float>(Screen::windowWidth) - static_cast<float>(Screen::offsetX),
                (1 - ny) * static_cast<float>(Screen::windowHeight) - static_cast<float>(Screen::offsetY)};
    }

    void handle(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_QUIT:
                open_ = false;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.windowID != window_->windowId()) break;
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        open_ = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (Application::followsWindowFocus) Application::setPaused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        if (Application::followsWindowFocus) Application::setPaused(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat) break;
                const std::string name = keyName(ev.key.keysym.sym);
                if (!name.empty()) Input::queueKey(name, ev.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events too; their mouse copies would press twice.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                Input::queuePointer(toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)),
                                    ev.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                if (ev.motion.state & SDL_BUTTON_LMASK)
                    Input::queuePointerMove(toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                else
                    Input::queueHover(toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                break;
            case SDL_FINGERDOWN:
                // Every finger is a touch of its own; the first one down also drives the pointer.
                Input::queueTouch(fingers_.down(ev.tfinger.fingerId), fingerToScreen(ev.tfinger.x, ev.tfinger.y), true);
                break;
            case SDL_FINGERMOTION:
                if (int id = fingers_.find(ev.tfinger.fingerId))
                    Input::queueTouchMove(id, fingerToScreen(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (int id = fingers_.up(ev.tfinger.fingerId))
                    Input::queueTouch(id, fingerToScreen(ev.tfinger.x, ev.tfinger.y), false);
                break;
            default:
                break;
        }
    }

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<RenderSystem> render_;
    GlRenderDevice* gl_ = nullptr;  // the render system's device
    std::unique_ptr<InterfaceSystem> interface_;
    std::unordered_map<std::string, GuiTexture> guiTextures_;
    GLuint fontTexture_ = 0;
    FingerIds fingers_;
    Image shown_;          // a kept frame copied before a resize took its buffer
    bool copied_ = false;  // shown_ holds it
    bool held_ = false;    // the last frame is kept in the back buffer, not yet swapped in
    bool keep_ = true;
    bool open_ = true;
    bool audio_ = false;
    bool imguiSdl_ = false, imguiGl_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(int width, int height, std::string& error) {
    return WindowBackend::open(width, height, error);
}

}  // namespace eng
