// The sound card through SDL2: its audio callback runs the mixer on SDL's audio thread, and
// every change to the voice list from the game's thread happens under SDL's device lock.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

namespace eng {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output device (or the one SDL_AUDIODRIVER selects); nullptr and a
    // reason in `error` when there is none.
    static std::unique_ptr<SdlAudioDevice> open(std::string& error, uint32_t rate = 44100);
    ~SdlAudioDevice() override;

    const char* deviceName() const override { return "sdl"; }
    bool realtime() const override { return true; }
    uint32_t play(std::shared_ptr<const SoundClip> clip, float gain, bool loop) override;
    void stop(uint32_t voice) override;
    void stopAll() override;
    bool isPlaying(uint32_t voice) override;
    size_t playingCount() override;
    void setGain(uint32_t voice, float gain) override;
    void setMasterVolume(float volume) override;
    float masterVolume() override;
    void setPaused(bool paused) override;
    void advance(double seconds) override;
    uint32_t outputRate() const override { return mixer_.outputRate(); }

private:
    SdlAudioDevice() = default;
    static void callback(void* self, uint8_t* stream, int bytes);
    class Lock;

    uint32_t device_ = 0;  // SDL_AudioDeviceID
    bool ownsSubsystem_ = false;
    Mixer mixer_;
};

}  // namespace eng
