// The immediate-mode interface used from OnGUI: labels, boxes, buttons and pictures placed in
// GUI coordinates (pixels from the top-left), styled by a skin and scaled by GUI::matrix.
// OnGUI runs once per input event and then for a layout and a repaint pass; drawing happens
// in the repaint pass, buttons answer in the mouse-down pass.
#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace eng {

struct GUIStyle {
    int fontSize = 0;  // pixels before GUI::matrix; 0 = 16
    glm::vec4 textColor{1, 1, 1, 1};
    int alignment = 0;  // TextAnchor number: 0 upper left ... 4 middle centre ...
    bool bold = true;
    std::string background;  // picture name; empty = none
    glm::vec4 backgroundColor{0, 0, 0, 0.45f};
};

struct GUISkin {
    GUIStyle label;
    GUIStyle box{0, {1, 1, 1, 1}, 1, true, "", {0, 0, 0, 0.45f}};
    GUIStyle button{0, {1, 1, 1, 1}, 4, true, "", {0.15f, 0.45f, 0.85f, 0.9f}};
};

void to_json(nlohmann::json& j, const GUIStyle& s);
void from_json(const nlohmann::json& j, GUIStyle& s);
void to_json(nlohmann::json& j, const GUISkin& s);
void from_json(const nlohmann::json& j, GUISkin& s);

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels from the top-left
};

enum class EventType { MouseDown, MouseUp, KeyDown, KeyUp, Layout, Repaint, Used };

struct Event {
    EventType type = EventType::Repaint;
    glm::vec2 mousePosition{0};  // screen pixels from the top-left (GUI::matrix not applied)
    std::string key;
    static Event& current();
    void Use() { type = EventType::Used; }
};

class GUI {
public:
    static GUISkin* skin();  // the skin in use (reset to the default each pass)
    static void setSkin(GUISkin* s);
    static glm::mat4 matrix;  // applied to every rectangle and font size; kept until the scene changes
    static glm::vec4 color;   // tints text and backgrounds; white at every pass
    static int depth;         // drawing of lower depth lies on top; 0 at every pass

    static void Label(const GuiRect& r, const std::string& text);
    static void Label(const GuiRect& r, const std::string& text, const GUIStyle& style);
    static void Box(const GuiRect& r, const std::string& text);
    static bool Button(const GuiRect& r, const std::string& text);
    static void DrawTexture(const GuiRect& r, const std::string& picture);
    // A bar with a thumb `size` wide; returns the value, between leftValue and rightValue - size.
    // A press on the bar moves the thumb's centre there.
    static float HorizontalScrollbar(const GuiRect& r, float value, float size, float leftValue, float rightValue);
    // A box that a press ticks or clears, its text to the right; returns the new state.
    static bool Toggle(const GuiRect& r, bool value, const std::string& text);

    // Driver side: the UI system sets the pass before each OnGUI round.
    static void beginPass(const Event& e);
    static int passCount();  // passes run this frame so far
    static void newFrame();
    // One pass per input event of the frame (mouse down and up, key down and up), then a
    // layout and a repaint pass; `onePass` runs every OnGUI once.
    static void runPasses(const std::function<void()>& onePass);
    // Default skin, matrix, colour and depth back to their start values.
    static void resetState();
};

}  // namespace eng
