// A decoded sound: interleaved 16-bit samples at the rate they were recorded, shared read-only
// between the sound bank's cache and the voices that play it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct SoundClip {
    std::string name;
    uint32_t sampleRate = 22050;
    uint16_t channels = 1;
    std::vector<int16_t> samples;  // interleaved, frames() * channels values

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    double duration() const { return sampleRate ? double(frames()) / sampleRate : 0.0; }
};

}  // namespace eng
