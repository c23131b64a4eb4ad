// The software mixer behind every audio device: a list of voices (clip, play position, gain,
// loop) summed into interleaved 16-bit output with the master volume, resampled from each
// clip's rate to the output rate by linear interpolation. Not thread-safe by itself: the SDL
// device holds its audio lock around every call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace eng {

struct Voice {
    uint32_t id = 0;
    std::shared_ptr<const SoundClip> clip;
    double position = 0;  // in clip frames
    float gain = 1;
    bool loop = false;
    bool finished = false;
};

class Mixer {
public:
    explicit Mixer(uint32_t outputRate = 44100, uint16_t outputChannels = 2, size_t maxVoices = 64);

    // Starts a voice; 0 when the clip is empty or every slot holds a looping voice. When all
    // slots are busy the oldest one-shot voice gives way.
    uint32_t play(std::shared_ptr<const SoundClip> clip, float gain, bool loop);
    void stop(uint32_t id);
    void stopAll();
    bool isPlaying(uint32_t id) const;
    size_t playingCount() const;
    void setGain(uint32_t id, float gain);

    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }
    // A paused mixer renders silence and holds every voice where it is, also those started
    // while it is paused, until it resumes.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Mixes `frames` output frames into `out` (outputChannels() values each) and moves every
    // voice on. Never allocates, so the audio thread may call it.
    void render(int16_t* out, size_t frames);
    // Moves every voice on by `frames` output frames without producing sound (headless runs).
    void advance(size_t frames);
    // Forgets finished voices. Releasing a clip may free memory, so this stays off the audio thread.
    void collect();

    uint32_t outputRate() const { return rate_; }
    uint16_t outputChannels() const { return channels_; }
    void setOutputFormat(uint32_t rate, uint16_t channels);
    const std::vector<Voice>& voices() const { return voices_; }

private:
    void step(Voice& v, double frames) const;

    uint32_t rate_;
    uint16_t channels_;
    size_t maxVoices_;
    float master_ = 1;
    bool paused_ = false;
    uint32_t nextId_ = 1;
    std::vector<Voice> voices_;
};

}  // namespace eng
