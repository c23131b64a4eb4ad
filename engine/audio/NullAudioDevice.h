// The headless audio device: it accepts voices and moves their play positions on with the
// frame clock (advance), so "is it still playing" has the same answer as with sound, but
// nothing is heard. Its mixer can still render on demand, which tests use.
#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

namespace eng {

class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(uint32_t outputRate = 44100, uint16_t outputChannels = 2);

    const char* deviceName() const override { return "null"; }
    bool realtime() const override { return false; }
    uint32_t play(std::shared_ptr<const SoundClip> clip, float gain, bool loop) override;
    void stop(uint32_t voice) override;
    void stopAll() override;
    bool isPlaying(uint32_t voice) override;
    size_t playingCount() override;
    void setGain(uint32_t voice, float gain) override;
    void setMasterVolume(float volume) override;
    float masterVolume() override;
    void setPaused(bool paused) override { mixer_.setPaused(paused); }
    void advance(double seconds) override;
    uint32_t outputRate() const override { return mixer_.outputRate(); }

    Mixer& mixer() { return mixer_; }

private:
    Mixer mixer_;
    double owedFrames_ = 0;  // fractions of an output frame carried between advances
};

}  // namespace eng
