/*
 * Plays the mixer through an SDL device: open() sets the device up and starts it, then SDL's audio
 * thread pulls samples through callback() while the game's thread changes the same mixer. Methods
 * that touch voices, volume or pause take a Lock first. Finished voices are collected in
 * advance(), so it has to be called regularly even though sound runs without it.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

namespace eng {

// Ties SDL's device lock to a scope. A value returned from inside the scope is computed before the
// lock is released.
class SdlAudioDevice::Lock {
public:
    explicit Lock(uint32_t device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Lock() { SDL_UnlockAudioDevice(device_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    uint32_t device_;
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string& error, uint32_t rate) {
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    // SDL counts subsystem users, so the window code may hold audio too.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio init failed: ") + SDL_GetError();
        return nullptr;
    }
    // Set only once the init has succeeded, so the destructor never gives back a subsystem this
    // object did not get.
    d->ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = int(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    // The object lives on the heap, so this pointer stays valid when the unique_ptr is moved to
    // the caller.
    want.userdata = d.get();
    SDL_AudioSpec have{};
    // Our mixer resamples to whatever rate the device likes; SDL converts stereo to the
    // device's speaker layout.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        error = std::string("cannot open an audio device: ") + SDL_GetError();
        return nullptr;  // the destructor gives the subsystem back
    }
    if (have.channels < 1 || have.channels > 2 || have.freq <= 0) {
        // device_ is still 0 here, so the destructor would not close this device.
        SDL_CloseAudioDevice(id);
        error = "audio device offers an unusable format (" + std::to_string(have.channels) + " channels, " +
                std::to_string(have.freq) + " Hz)";
        return nullptr;
    }
    d->device_ = id;
    // SDL opens devices paused, so the callback is not running yet and the format can change
    // without the lock.
    d->mixer_.setOutputFormat(uint32_t(have.freq), uint16_t(have.channels));
    SDL_PauseAudioDevice(id, 0);
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing comes first: it ends the callbacks before the mixer they use is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::callback(void* self, uint8_t* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    // The length arrives in bytes: 4096 bytes of stereo are 4096 / (2 * 2) = 1024 frames.
    const size_t frames = size_t(bytes) / (sizeof(int16_t) * d->mixer_.outputChannels());
    // SDL holds the device lock while the callback runs.
    d->mixer_.render(reinterpret_cast<int16_t*>(stream), frames);
}

uint32_t SdlAudioDevice::play(std::shared_ptr<const SoundClip> clip, float gain, bool loop) {
    Lock lock(device_);
    return mixer_.play(std::move(clip), gain, loop);
}

void SdlAudioDevice::stop(uint32_t voice) {
    Lock lock(device_);
    mixer_.stop(voice);
}

void SdlAudioDevice::stopAll() {
    Lock lock(device_);
    mixer_.stopAll();
}

bool SdlAudioDevice::isPlaying(uint32_t voice) {
    Lock lock(device_);
    return mixer_.isPlaying(voice);
}

size_t SdlAudioDevice::playingCount() {
    Lock lock(device_);
    return mixer_.playingCount();
}

void SdlAudioDevice::setGain(uint32_t voice, float gain) {
    Lock lock(device_);
    mixer_.setGain(voice, gain);
}

void SdlAudioDevice::setMasterVolume(float volume) {
    Lock lock(device_);
    mixer_.setMasterVolume(volume);
}

float SdlAudioDevice::masterVolume() {
    Lock lock(device_);
    return mixer_.masterVolume();
}

void SdlAudioDevice::setPaused(bool paused) {
    Lock lock(device_);
    mixer_.setPaused(paused);
}

// The elapsed time is ignored because the callback already moves the voices on.
void SdlAudioDevice::advance(double) {
    Lock lock(device_);
    mixer_.collect();
}

}  // namespace eng
