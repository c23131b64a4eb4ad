/*
 * Looks the camera up on every call, so the position is the one it has at that moment.
 */
#include "game/progress/OneShotSound.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

void OneShotSound::play(const std::string& name) {
    glm::vec3 at{0};
    if (eng::GameObject* cam = eng::World::current().findWithTag("MainCamera")) at = cam->transform().position();
    eng::Audio::playOneShot(name, at);
}
