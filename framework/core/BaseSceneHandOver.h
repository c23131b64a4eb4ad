// "BaseScene"'s way on into the game when the scene has no menu-ad handler: loads the local
// data and opens PluginManager.NextScene. Stands aside when a MenuAdHandler_Nimbrel is in the
// scene, which then does the same after showing the menu ad.
#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class BaseSceneHandOver : public eng::Component {
public:
    void Start() override;
    static void Reflect(eng::ClassBuilder<BaseSceneHandOver>& c);
};
