// The Dear ImGui side of the immediate-mode interface: one context for the whole process
// (its font atlas is built once), a frame per engine frame, and the interface's drawing
// recorded during the repaint pass, then put into ImGui's foreground draw list by GUI depth.
// Headless runs go through the same frames with no renderer attached; a window back end
// installs hooks that run ImGui's SDL and OpenGL back ends.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct GuiDrawCommand {
    enum class Kind { Fill, Picture, Text };
    Kind kind = Kind::Fill;
    glm::vec2 min{0}, max{0};  // screen pixels from the top-left
    glm::vec4 colour{1};
    std::string text;     // the text, or the picture's name
    float fontSize = 16;  // pixels, GUI::matrix already applied
    bool bold = true;
    int alignment = 0;  // a TextAnchor number
    int depth = 0;      // GUI::depth when recorded: lower depth lies on top
};

class GuiContext {
public:
    struct Hooks {
        std::function<void()> newFrame;                        // platform and renderer NewFrame
        std::function<void()> render;                          // draws ImGui's draw data
        std::function<uintptr_t(const std::string&)> texture;  // picture -> ImTextureID
    };
    // Installed by the window back end; empty hooks mean headless.
    static void setHooks(Hooks hooks);

    // Creates the context and builds the font atlas the first time (or waits for prepare()).
    static void ensure();
    // Starts making the context and its font atlas on a thread of its own, so that the work
    // overlaps what the caller does next (opening a window); nothing waits for it but ensure().
    static void prepare();
    static void beginFrame(float unscaledDeltaTime, int width, int height);
    static bool inFrame();
    // Puts the recorded commands into the frame and finishes it (ImGui::Render).
    static void endFrame();
    // Hands the finished frame to the renderer hook; after the device has ended its frame.
    static void renderDrawData();

    // Repaint-pass drawing of the interface, kept until the next frame starts recording, so
    // a screenshot can draw the last frame's interface again.
    static void record(GuiDrawCommand command);
    static void clearRecorded();
    static const std::vector<GuiDrawCommand>& recorded();

    // Box of a text in pixels with the interface's fonts.
    static glm::vec2 measureText(const std::string& text, float pixelSize, bool bold);
    // Draw-list vertex count of the last finished frame (0 before any).
    static int lastVertexCount();
};

}  // namespace eng
