// One level button of the layout interface: shows its level number and the locked or
// unlocked look, and on click (bound in the scene to GotoLevel) starts its level when it is
// unlocked.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UIElement.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class LevelButton : public eng::Component {
public:
    int Level = 0;
    std::vector<std::string> sprites;  // 0: locked look, 1: unlocked look (picture names)
    eng::Ref<eng::UIText> lvlnumText;
    eng::Ref<eng::UIImage> image;
    bool unlocked = false;

    void Start() override;
    void GotoLevel();

    static void Reflect(eng::ClassBuilder<LevelButton>& c);
};
