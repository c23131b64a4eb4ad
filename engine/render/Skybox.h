// The sky a camera on the same object draws behind everything when it clears to Skybox,
// in place of the default sky.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/RenderTypes.h"

namespace eng {

template <class T>
class ClassBuilder;

class Skybox : public Component {
public:
    glm::vec3 zenith = SkyDesc{}.zenith;
    glm::vec3 horizon = SkyDesc{}.horizon;
    glm::vec3 ground = SkyDesc{}.ground;

    SkyDesc material() const { return {zenith, horizon, ground}; }
    void setMaterial(const SkyDesc& sky) {
        zenith = sky.zenith;
        horizon = sky.horizon;
        ground = sky.ground;
    }
    static void Reflect(ClassBuilder<Skybox>& c);
};

}  // namespace eng
