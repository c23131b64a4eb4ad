/*
 * Hands voice control straight to a mixer and turns elapsed seconds into whole output frames for
 * it, with no audio thread or lock involved.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>

namespace eng {

NullAudioDevice::NullAudioDevice(uint32_t outputRate, uint16_t outputChannels) : mixer_(outputRate, outputChannels) {}

uint32_t NullAudioDevice::play(std::shared_ptr<const SoundClip> clip, float gain, bool loop) {
    return mixer_.play(std::move(clip), gain, loop);
}
void NullAudioDevice::stop(uint32_t voice) { mixer_.stop(voice); }
void NullAudioDevice::stopAll() { mixer_.stopAll(); }
bool NullAudioDevice::isPlaying(uint32_t voice) { return mixer_.isPlaying(voice); }
size_t NullAudioDevice::playingCount() { return mixer_.playingCount(); }
void NullAudioDevice::setGain(uint32_t voice, float gain) { mixer_.setGain(voice, gain); }
void NullAudioDevice::setMasterVolume(float volume) { mixer_.setMasterVolume(volume); }
float NullAudioDevice::masterVolume() { return mixer_.masterVolume(); }

void NullAudioDevice::advance(double seconds) {
    if (seconds > 0 && std::isfinite(seconds)) {
        // The fraction is carried so that short steps do not drift: at 44100 Hz, steps of 0.00001
        // s owe 0.441 frames each, so the third passes on 1 frame and keeps 0.323.
        owedFrames_ += seconds * mixer_.outputRate();
        double whole = std::floor(owedFrames_);
        owedFrames_ -= whole;
        mixer_.advance(size_t(whole));
    }
    // Runs for a zero or negative step too.
    mixer_.collect();
}

}  // namespace eng
