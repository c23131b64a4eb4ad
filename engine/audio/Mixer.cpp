/*
 * Mixes the playing clips into 16-bit output, resampling by linear interpolation. Each voice keeps
 * a fractional position in its clip's own frames, which render moves on as it mixes and advance
 * moves on without making sound; both wrap loops and mark ended one-shots. Ending or stopping a
 * voice just sets its finished flag, and collect, which play calls before adding a voice, removes
 * it later. The methods take no lock, so callers on different threads must not overlap.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {
namespace {

constexpr size_t kBlockFrames = 256;
constexpr size_t kMaxOutputChannels = 2;

float sanitise(float v, float hi) { return v >= 0 ? std::min(v, hi) : 0.0f; }  // also NaN -> 0

}  // namespace

// A rate of 0 becomes 44100 because positions are computed by dividing by it; 6 channels become 2,
// the most the mix buffer has room for.
Mixer::Mixer(uint32_t outputRate, uint16_t outputChannels, size_t maxVoices)
    : rate_(outputRate ? outputRate : 44100),
      channels_(uint16_t(std::clamp<int>(outputChannels, 1, int(kMaxOutputChannels)))),
      maxVoices_(std::max<size_t>(1, maxVoices)) {
    // play makes room before it adds, so the list stays within this size and does not reallocate.
    voices_.reserve(maxVoices_);
}

// Voices carry on where they are, as their positions are in clip frames and do not depend on the
// output rate.
void Mixer::setOutputFormat(uint32_t rate, uint16_t channels) {
    rate_ = rate ? rate : 44100;
    channels_ = uint16_t(std::clamp<int>(channels, 1, int(kMaxOutputChannels)));
}

uint32_t Mixer::play(std::shared_ptr<const SoundClip> clip, float gain, bool loop) {
    // An empty clip has no sample to read, and one with a rate of 0 would never move on.
    if (!clip || clip->frames() == 0 || clip->sampleRate == 0) return 0;
    collect();
    if (voices_.size() >= maxVoices_) {
        // When full, the one-shot with the lowest id gives way: with loop 1 and one-shots 2 and 3,
        // voice 2 goes. If all voices loop, the new sound is refused.
        auto oldest = voices_.end();
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (!it->loop && (oldest == voices_.end() || it->id < oldest->id)) oldest = it;
        if (oldest == voices_.end()) return 0;
        voices_.erase(oldest);
    }
    Voice v;
    v.id = nextId_++;
    // 0 means no voice, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    v.gain = sanitise(gain, 16.0f);
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::stop(uint32_t id) {
    for (Voice& v : voices_)
        if (v.id == id) v.finished = true;
}

void Mixer::stopAll() {
    for (Voice& v : voices_) v.finished = true;
}

bool Mixer::isPlaying(uint32_t id) const {
    if (id == 0) return false;
    for (const Voice& v : voices_)
        if (v.id == id) return !v.finished;
    return false;
}

size_t Mixer::playingCount() const {
    return size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

void Mixer::setGain(uint32_t id, float gain) {
    for (Voice& v : voices_)
        if (v.id == id) v.gain = sanitise(gain, 16.0f);
}

void Mixer::setMasterVolume(float volume) { master_ = sanitise(volume, 1.0f); }

void Mixer::step(Voice& v, double frames) const {
    const double length = double(v.clip->frames());
    // Output frames become clip frames: 256 at 44100 Hz move a 22050 Hz clip on by 128.
    v.position += frames * double(v.clip->sampleRate) / double(rate_);
    if (v.position < length) return;
    if (v.loop)
        v.position = std::fmod(v.position, length);
    else
        v.finished = true;
}

void Mixer::advance(size_t frames) {
    if (paused_) return;
    for (Voice& v : voices_)
        if (!v.finished) step(v, double(frames));
}

// The buffer must hold frames times channels samples. A pause still fills it, with silence, and
// leaves the positions alone.
void Mixer::render(int16_t* out, size_t frames) {
    if (paused_) {
        std::fill_n(out, frames * channels_, int16_t(0));
        return;
    }
    // Blocks of at most 256 frames let a fixed buffer on the stack serve a request of any length.
    std::array<float, kBlockFrames * kMaxOutputChannels> mix;
    while (frames > 0) {
        const size_t block = std::min(frames, kBlockFrames);
        std::fill_n(mix.begin(), block * channels_, 0.0f);
        for (Voice& v : voices_) {
            if (v.finished) continue;
            const SoundClip& c = *v.clip;
            const size_t length = c.frames();
            const double stepFrames = double(c.sampleRate) / double(rate_);
            const float gain = v.gain * master_;
            for (size_t f = 0; f < block && !v.finished; ++f) {
                // The position stays below the clip's length, so this index is valid. At 10.25 the
                // result is three quarters of frame 10 and a quarter of frame 11.
                const size_t i = size_t(v.position);
                const float frac = float(v.position - double(i));
                size_t next = i + 1;
                bool nextSilent = false;
                if (next >= length) {
                    next = 0;
                    nextSilent = !v.loop;  // a one-shot fades to silence over its last frame
                }
                float left, right;
                {
                    const int16_t* a = &c.samples[i * c.channels];
                    const int16_t* b = &c.samples[next * c.channels];
                    float a0 = a[0], b0 = nextSilent ? 0.0f : float(b[0]);
                    // A mono clip has no second sample in its frame, so the right side copies the
                    // left.
                    float a1 = c.channels > 1 ? float(a[1]) : a0;
                    float b1 = nextSilent ? 0.0f : (c.channels > 1 ? float(b[1]) : b0);
                    left = a0 + (b0 - a0) * frac;
                    right = a1 + (b1 - a1) * frac;
                }
                if (channels_ == 1) {
                    mix[f] += gain * 0.5f * (left + right);
                } else {
                    mix[2 * f] += gain * left;
                    mix[2 * f + 1] += gain * right;
                }
                v.position += stepFrames;
                // One step can pass the end of a very short loop more than once, which fmod
                // handles and a single subtraction would not.
                if (v.position >= double(length)) {
                    if (v.loop)
                        v.position = std::fmod(v.position, double(length));
                    else
                        v.finished = true;
                }
            }
        }
        // Clamping waits until the voices are summed: two at 20000 make 40000, written as 32767.
        for (size_t k = 0; k < block * channels_; ++k)
            out[k] = int16_t(std::lrint(std::clamp(mix[k], -32768.0f, 32767.0f)));
        out += block * channels_;
        frames -= block;
    }
}

void Mixer::collect() {
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

}  // namespace eng
