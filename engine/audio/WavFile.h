// Reading and writing PCM WAV files (8 or 16 bit, mono or stereo). Files come from disk, so
// every size and field is checked; a bad file is an error message, never a crash.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace eng {

class WavFile {
public:
    // Decodes a whole file image into `out` (8-bit samples are widened to 16 bit).
    // On failure returns false and says why in `error`; `out` is then left empty.
    static bool decode(std::span<const uint8_t> bytes, SoundClip& out, std::string& error);
    static bool read(const std::string& path, SoundClip& out, std::string& error);

    // Encodes `clip` with 8 or 16 bits per sample.
    static std::vector<uint8_t> encode(const SoundClip& clip, int bitsPerSample = 16);
    static bool write(const std::string& path, const SoundClip& clip, std::string& error, int bitsPerSample = 16);
};

}  // namespace eng
