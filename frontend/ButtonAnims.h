// Drives every MoveUIBase element of a panel at once, with an optional darkening backdrop
// shown with the entrances and hidden with the exits.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class MoveUIBase;

class ButtonAnims : public eng::Component {
public:
    std::vector<eng::Ref<MoveUIBase>> _buttons;
    bool mb_IsOnStart = false;
    bool blackScreen = false;
    eng::Ref<eng::GameObject> _blackTexture;

    void Start() override;
    void CallAllAnims();
    void ReverseAll();

    static void Reflect(eng::ClassBuilder<ButtonAnims>& c);

private:
    void showBlack(bool shown);
};
