// The loading scene: shows its picture and at once opens the level scene for the stored
// "Level": "level1" for odd levels, "level2" for even ones. A level scene that cannot be
// built (the load is refused and this scene stays) sends the player back to the level grid.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/GUITexture.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class Loading : public eng::Component {
public:
    eng::Ref<eng::GUITexture> BG;
    int buildTexPageWidth = 1280;
    int buildTexPageHeight = 800;

    // The scene that plays `level`; empty for a number outside 1 to 15.
    static std::string sceneFor(int level);

    void Start() override;
    void Update() override;

    static void Reflect(eng::ClassBuilder<Loading>& c);

private:
    std::string asked_;  // the scene asked for at the start, until its load is seen refused
};
