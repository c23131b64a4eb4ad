/*
 * Plays sounds by name through one process-wide state that holds the current device, the sound
 * bank, the volume and pause settings, the music voice and the play history. One-shots, loops and
 * music share one helper, which looks the clip up, starts a voice and records the attempt even
 * when nothing started. Calls that need a device go through a getter that makes a null device on
 * demand, so they work before init and after shutdown. Volume and pause are kept here and handed
 * to each new device.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <memory>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

// A long session must not grow the record without bound; tests read recent plays.
constexpr size_t kKeptRecords = 4096;

PlayStamp engineClock() { return {Time::frameCount, double(Time::unscaledTime)}; }

struct AudioState {
    std::unique_ptr<AudioDevice> device;
    SoundBank bank;
    float master = 1;
    bool paused = false;
    std::vector<PlayRecord> history;
    std::function<PlayStamp()> clock = engineClock;
    std::function<float()> startupVolume;
    std::string music;
    uint32_t musicVoice = 0;
    bool silent = false;  // a window's run whose sound device did not open
};

// Built on first use, so a caller that runs during static initialisation still finds it ready.
AudioState& state() {
    static AudioState s;
    return s;
}

// A device made late is given the stored volume and pause, since both outlive the device that
// shutdown drops.
AudioDevice& ensureDevice() {
    AudioState& s = state();
    if (!s.device) {
        s.device = std::make_unique<NullAudioDevice>();
        s.device->setMasterVolume(s.master);
        s.device->setPaused(s.paused);
    }
    return *s.device;
}

// NaN fails the comparison and becomes 0, as negatives do; 1.5 becomes 1.
float clampVolume(float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; }

uint32_t play(std::string_view name, glm::vec3 position, float volume, bool loop) {
    AudioState& s = state();
    AudioDevice& device = ensureDevice();
    volume = clampVolume(volume);
    uint32_t voice = 0;
    if (auto clip = s.bank.get(name)) voice = device.play(std::move(clip), volume, loop);
    PlayStamp stamp = s.clock ? s.clock() : PlayStamp{};
    // At 4096 records the oldest 2048 go together, so the rest are shifted down once in 2048 plays
    // instead of on each one.
    if (s.history.size() >= kKeptRecords) s.history.erase(s.history.begin(), s.history.begin() + kKeptRecords / 2);
    s.history.push_back({std::string(name), position, stamp.frame, stamp.time, volume, s.master, loop, voice});
    // The log shows what a player hears: nothing muted, silent or without a device (a missing
    // sound has already warned). Headless runs stand for a player with the sound on.
    if (voice && volume > 0 && s.master > 0 && !s.silent)
        Log::info(std::string(loop ? "Sound loop: " : "Sound: ") + std::string(name));
    return voice;
}

}  // namespace

void Audio::init(bool headless) {
    AudioState& s = state();
    s.device.reset();
    if (!headless) {
        std::string error;
        s.device = SdlAudioDevice::open(error);
        if (!s.device) Log::warning("No sound: " + error + "; the game goes on silently");
    }
    // Must be set before the null device fills the gap: after that, a failed open looks the same
    // as a headless run.
    s.silent = !headless && !s.device;
    if (!s.device) s.device = std::make_unique<NullAudioDevice>();
    // A new device has no voices: the tune of a device before it is gone with it.
    s.music.clear();
    s.musicVoice = 0;
    if (s.startupVolume) s.master = clampVolume(s.startupVolume());
    s.device->setMasterVolume(s.master);
    s.device->setPaused(s.paused);
    Log::info(std::string("Audio device: ") + s.device->deviceName() + ", " + std::to_string(s.device->outputRate()) +
              " Hz");
}

// Volume, pause, clock, bank and history survive; what goes is the device and the state tied to
// it.
void Audio::shutdown() {
    AudioState& s = state();
    s.device.reset();
    s.silent = false;
    s.music.clear();
    s.musicVoice = 0;
}

// Looks at the device without making one, so asking does not start audio.
bool Audio::initialised() { return state().device != nullptr; }

bool Audio::audible() { return state().device && state().device->realtime(); }

uint32_t Audio::playOneShot(std::string_view name, glm::vec3 position, float volume) {
    return play(name, position, volume, false);
}

uint32_t Audio::playLoop(std::string_view name, float volume) { return play(name, glm::vec3(0), volume, true); }

uint32_t Audio::playMusic(std::string_view name, float volume) {
    AudioState& s = state();
    // The id alone is not enough: stopVoice and stopAll can end the tune without clearing the
    // music fields, so the device is asked too.
    if (s.musicVoice && s.music == name && ensureDevice().isPlaying(s.musicVoice)) {
        ensureDevice().setGain(s.musicVoice, clampVolume(volume));
        return s.musicVoice;
    }
    // Stops the old tune before the new name is looked up, so an unknown name leaves no music
    // playing.
    stopMusic();
    const uint32_t voice = play(name, glm::vec3(0), volume, true);
    if (voice) {
        s.music = std::string(name);
        s.musicVoice = voice;
    }
    return voice;
}

void Audio::stopMusic() {
    AudioState& s = state();
    if (s.musicVoice) ensureDevice().stop(s.musicVoice);
    s.music.clear();
    s.musicVoice = 0;
}

std::string Audio::musicName() { return musicVoice() ? state().music : std::string(); }

// Checks the stored id with the device, so a tune ended by stopAll reads as 0 here and as an empty
// name in musicName.
uint32_t Audio::musicVoice() {
    const AudioState& s = state();
    return s.musicVoice && ensureDevice().isPlaying(s.musicVoice) ? s.musicVoice : 0;
}

void Audio::setStartupVolume(std::function<float()> source) { state().startupVolume = std::move(source); }

void Audio::stopVoice(uint32_t voice) {
    if (voice) ensureDevice().stop(voice);
}

void Audio::stopAll() { ensureDevice().stopAll(); }

bool Audio::isPlaying(uint32_t voice) { return voice && ensureDevice().isPlaying(voice); }

size_t Audio::playingCount() { return ensureDevice().playingCount(); }

void Audio::setMasterVolume(float volume) {
    AudioState& s = state();
    s.master = clampVolume(volume);
    ensureDevice().setMasterVolume(s.master);
}

float Audio::masterVolume() { return state().master; }

void Audio::setPaused(bool paused) {
    state().paused = paused;
    ensureDevice().setPaused(paused);
}

bool Audio::paused() { return state().paused; }

void Audio::advance(double seconds) { ensureDevice().advance(seconds); }

const std::vector<PlayRecord>& Audio::history() { return state().history; }

void Audio::clearHistory() { state().history.clear(); }

// An empty function brings the engine clock back.
void Audio::setClock(std::function<PlayStamp()> clock) { state().clock = clock ? std::move(clock) : engineClock; }

void Audio::reset() {
    AudioState& s = state();
    if (s.device) {
        s.device->stopAll();
        // A step of zero seconds moves no voice on but lets the device forget those just stopped.
        s.device->advance(0);
    }
    s.history.clear();
    s.music.clear();
    s.musicVoice = 0;
    // Going through the setters passes both values to the device, and makes a null device if there
    // is none.
    setMasterVolume(1);
    setPaused(false);
}

SoundBank& Audio::bank() { return state().bank; }

AudioDevice& Audio::device() { return ensureDevice(); }

}  // namespace eng
