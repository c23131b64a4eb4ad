// The game's sounds, made from oscillators, noise and filters (no recordings): effects for the
// dinosaur, the props and the interface, and two loopable background tunes. Every sound comes
// from a fixed seed, so each build writes the same files.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace sfx {

constexpr unsigned kSampleRate = 22050;

struct SoundInfo {
    const char* name;
    bool loop;  // background tunes: the last sample runs seamlessly into the first
};

const std::vector<SoundInfo>& sounds();
const SoundInfo* findSound(std::string_view name);

// 16-bit mono at kSampleRate; an empty clip for an unknown name.
eng::SoundClip synthesize(std::string_view name);

}  // namespace sfx
