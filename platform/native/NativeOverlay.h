// What the native component draws over the game: the toast, the loading indicator, the
// two-button dialog (with its text field) and the exit page. Built from screen textures and
// texts on a root object of its own that survives scene loads; headless runs build the same
// objects, they are just not drawn.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace eng {
class GameObject;
}

namespace platform {

class NativeOverlay {
public:
    struct Button {
        std::string label;
        std::string answer;  // what pressing it answers
    };

    ~NativeOverlay();

    void showToast(const std::string& text);
    void hideToast();
    void showLoading(const std::string& title, const std::string& message);
    void hideLoading();
    // fieldText is shown as an editable line when present.
    void showDialog(const std::string& title, const std::string& message, const std::optional<std::string>& fieldText,
                    const std::vector<Button>& buttons);
    void setFieldText(const std::string& text);
    void hideDialog();
    void showPage(const std::string& title, const std::vector<Button>& buttons);
    void hidePage();

    // Lays out again what is shown when the screen changed size since it was laid out.
    void followScreen();
    // The answer of the topmost shown button under a screen point (pixels, bottom-left origin).
    std::optional<std::string> buttonAt(glm::vec2 point) const;
    eng::GameObject* root() const { return root_.get(); }

private:
    struct Layer {
        eng::Ref<eng::GameObject> panel;
        std::vector<std::pair<eng::Ref<eng::GameObject>, std::string>> buttons;
        eng::Ref<eng::GameObject> field;
    };

    eng::GameObject* ensureRoot();
    eng::GameObject* panel(Layer& layer, const std::string& name, glm::vec2 centre, glm::vec2 size, float depth,
                           const glm::vec4& colour);
    eng::GameObject* text(eng::GameObject* parent, const std::string& name, const std::string& s, glm::vec2 at,
                          int size, float depth, const glm::vec4& colour = glm::vec4(1));
    void addButtons(Layer& layer, const std::vector<Button>& buttons, glm::vec2 centre, float width, float depth);
    static void clear(Layer& layer);
    std::string currentFieldText() const;

    eng::Ref<eng::GameObject> root_;
    Layer toast_, loading_, dialog_, page_;
    // What each layer shows (toast, loading, dialog, page), to lay it out again.
    std::function<void()> rebuild_[4];
    glm::ivec2 builtFor_{0};
};

}  // namespace platform
