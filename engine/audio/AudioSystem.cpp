#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Time.h"

namespace eng {

void AudioSystem::endFrame() {
    Audio::advance(Time::realDeltaTime);
    if (framesToRelease_ > 0 && --framesToRelease_ == 0) Audio::bank().releaseUnused();
}

void AudioSystem::sceneLoaded() {
    // A scene left at the end of its first frame lets go of what the one before it left.
    if (framesToRelease_ == 1) Audio::bank().releaseUnused();
    Audio::bank().startScene();
    // The load ends this frame; the next one is the new scene's first.
    framesToRelease_ = 2;
}

}  // namespace eng
