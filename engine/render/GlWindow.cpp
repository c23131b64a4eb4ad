/*
 * Opens an SDL window with an OpenGL context and ties both to one object's lifetime. Creation runs
 * in a fixed order: video subsystem, context attributes, window, context, version check; each
 * failing step undoes the earlier ones and returns null. The remaining methods pass the stored
 * handles, kept as void pointers, to SDL.
 */
#include "engine/render/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace eng {

std::unique_ptr<GlWindow> GlWindow::create(const std::string& title, int width, int height, std::string* error) {
    return create(title, width, height, Options{}, error);
}

std::unique_ptr<GlWindow> GlWindow::create(const std::string& title, int width, int height, const Options& options,
                                           std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<GlWindow> {
        if (error) *error = why + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    // SDL reads these attributes when it creates the window and context, so setting them any later
    // would have no effect on this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        // The message is built before the cleanup because it reads SDL_GetError, which later SDL
        // calls may overwrite.
        auto result = fail("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        auto result = fail("no OpenGL 3.3 core context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    SDL_GL_MakeCurrent(window, context);
    // epoxy queries the current context, so this check has to follow SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = "OpenGL 3.3 is not available";
        return nullptr;
    }
    std::unique_ptr<GlWindow> result(new GlWindow());
    result->window_ = window;
    result->context_ = context;
    result->setVsync(options.vsync);
    return result;
}

// The context goes before its window, and the final call balances the SDL_InitSubSystem of create,
// which SDL counts per subsystem.
GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

glm::ivec2 GlWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

// On a high-DPI display this can exceed size(): a window 800 units wide at scale 2 has 1600
// pixels.
glm::ivec2 GlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

// The swap interval belongs to the current context, so this one must be current. False means the
// driver refused; create ignores that and keeps the window.
bool GlWindow::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void GlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

void GlWindow::makeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

uint32_t GlWindow::windowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(window_)); }

}  // namespace eng
