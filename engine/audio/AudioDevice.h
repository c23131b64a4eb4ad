// Where voices are played: the SDL sound device, or the null device of headless runs. Both mix
// the same way; the code above them never asks which one it has.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/audio/SoundClip.h"

namespace eng {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* deviceName() const = 0;
    // True when a device clock moves the voices on; false when advance() does.
    virtual bool realtime() const = 0;

    // Returns a voice id, or 0 when nothing could start.
    virtual uint32_t play(std::shared_ptr<const SoundClip> clip, float gain, bool loop) = 0;
    virtual void stop(uint32_t voice) = 0;
    virtual void stopAll() = 0;
    virtual bool isPlaying(uint32_t voice) = 0;
    virtual size_t playingCount() = 0;
    virtual void setGain(uint32_t voice, float gain) = 0;

    // Applied in the mix, so it reaches voices that are already playing.
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() = 0;
    // While paused nothing is heard and no voice moves on (the application is paused).
    virtual void setPaused(bool paused) = 0;

    // Called once per frame with the frame's real time: moves a headless device's voices on and
    // lets any device forget voices that have finished.
    virtual void advance(double seconds) = 0;
    virtual uint32_t outputRate() const = 0;
};

}  // namespace eng
