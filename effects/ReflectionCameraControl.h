// Sits on a mirror's reflection camera: its mirrored view sees every triangle from behind,
// so back-face culling is reversed for its renders, and from its second render on it draws
// into the shared reflection texture.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class ReflectionCameraControl : public eng::Component {
public:
    void OnPreRender() override;
    void OnPostRender() override;
    void OnDestroy() override;
    static void Reflect(eng::ClassBuilder<ReflectionCameraControl>& c);
};
