#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"

namespace eng {

void AudioSystem::endFrame() { Audio::advance(Time::realDeltaTime); }

}  // namespace eng
