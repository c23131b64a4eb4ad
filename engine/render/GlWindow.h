// The game's window: an SDL2 window with an OpenGL 3.3 core context made current on the
// calling thread. Create it before a GlRenderDevice and destroy it after.
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace eng {

class GlWindow {
public:
    struct Options {
        bool resizable = true;
        bool vsync = false;
        bool hidden = false;
    };
    // Null with a reason when there is no display or no 3.3 core context.
    static std::unique_ptr<GlWindow> create(const std::string& title, int width, int height,
                                            std::string* error = nullptr);
    static std::unique_ptr<GlWindow> create(const std::string& title, int width, int height, const Options& options,
                                            std::string* error = nullptr);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    void swap();
    glm::ivec2 size() const;          // window units
    glm::ivec2 drawableSize() const;  // pixels of the default framebuffer
    bool setVsync(bool on);
    void setTitle(const std::string& title);
    void makeCurrent();

    // For the modules that talk to SDL or Dear ImGui directly: SDL_Window* and SDL_GLContext.
    void* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }
    uint32_t windowId() const;

private:
    GlWindow() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace eng
