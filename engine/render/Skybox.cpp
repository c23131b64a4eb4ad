/*
 * Exposes the three sky colours by name, so scene files can set them.
 */
#include "engine/render/Skybox.h"

#include "engine/reflect/Registry.h"

namespace eng {

void Skybox::Reflect(ClassBuilder<Skybox>& c) {
    c.field("zenith", &Skybox::zenith);
    c.field("horizon", &Skybox::horizon);
    c.field("ground", &Skybox::ground);
}

}  // namespace eng
