// A star of the rating panel. Its object's name is its zero-based position ("0" is the first
// star); that name is how a click knows which star it is.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class UIButton;
template <class T>
class ClassBuilder;
}  // namespace eng

class OnClickRate : public eng::Component {
public:
    eng::Ref<eng::UIButton> button;

    void RateClick();
    void Start() override;
    static void Reflect(eng::ClassBuilder<OnClickRate>& c);
};
