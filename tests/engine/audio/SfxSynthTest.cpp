// The synthesised game sounds: every sound the game asks for exists, is audible, stays below
// clipping, has a sensible length, comes out the same every build, and the tunes loop cleanly.
// The last test checks the files the build wrote are the ones the engine finds first.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/SoundBank.h"
#include "tools/sfx-synth/Synth.h"

namespace {

struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    bool loop;
};

// The game plays these by name; the tunes are the menu and level background music.
const Expected kSounds[] = {
    {"Button", 0.03, 0.2, false},    {"DinoShout", 1.0, 1.6, false}, {"DinoStep", 0.2, 0.5, false},
    {"Villas", 0.8, 2.5, false},     {"TreeSound", 0.6, 2.0, false}, {"SignBoard", 0.5, 2.0, false},
    {"Blast", 1.2, 2.5, false},      {"CarCrash", 0.6, 2.0, false},  {"Wall", 0.3, 1.2, false},
    {"HumanGuy", 0.2, 0.8, false},   {"Congrats", 0.8, 2.5, false},  {"MenuMusic", 8.0, 16.0, true},
    {"LevelMusic", 8.0, 16.0, true},
};

double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

TEST(SfxSynth, EverySoundIsAudibleUnclippedAndOfAPlausibleLength) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.name);
        const sfx::SoundInfo* info = sfx::findSound(e.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->loop, e.loop);
        eng::SoundClip c = sfx::synthesize(e.name);
        EXPECT_EQ(c.sampleRate, 22050u);
        EXPECT_EQ(c.channels, 1);
        EXPECT_GE(c.duration(), e.minSeconds);
        EXPECT_LE(c.duration(), e.maxSeconds);
        ASSERT_FALSE(c.samples.empty());
        int peak = 0;
        for (int16_t s : c.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LT(peak, 32440) << "at or near clipping";  // 99% of full scale
        EXPECT_GT(rms(c.samples, 0, c.samples.size()), 1000.0) << "too quiet";
        if (!e.loop) {
            // One-shots start and end in silence, so they never click.
            EXPECT_LT(std::abs(int(c.samples.front())), 200);
            EXPECT_LT(rms(c.samples, c.samples.size() - c.samples.size() / 50, c.samples.size()), 0.05 * peak);
        }
    }
}

TEST(SfxSynth, TheTableHoldsExactlyTheGameSounds) {
    std::vector<std::string> names;
    for (const sfx::SoundInfo& s : sfx::sounds()) names.push_back(s.name);
    std::vector<std::string> expected;
    for (const Expected& e : kSounds) expected.push_back(e.name);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(sfx::findSound("Nope"), nullptr);
    EXPECT_TRUE(sfx::synthesize("Nope").samples.empty());
}

TEST(SfxSynth, TheSameSoundComesOutEveryTime) {
    for (const Expected& e : kSounds)
        EXPECT_EQ(sfx::synthesize(e.name).samples, sfx::synthesize(e.name).samples) << e.name;
}

TEST(SfxSynth, TunesLoopWithoutAJumpAtTheSeam) {
    for (const Expected& e : kSounds) {
        if (!e.loop) continue;
        eng::SoundClip c = sfx::synthesize(e.name);
        std::vector<int> steps;
        for (size_t i = 1; i < c.samples.size(); ++i) steps.push_back(std::abs(c.samples[i] - c.samples[i - 1]));
        std::sort(steps.begin(), steps.end());
        // Notes ringing over the end continue at the start, so the seam is an ordinary step.
        int typical = steps[steps.size() / 2];
        int seam = std::abs(c.samples.front() - c.samples.back());
        EXPECT_LE(seam, 2 * typical) << e.name;
        // The music keeps going across the seam instead of fading out and in.
        const size_t edge = c.samples.size() / 100;
        EXPECT_GT(rms(c.samples, 0, edge), 0.25 * rms(c.samples, 0, c.samples.size())) << e.name;
        EXPECT_GT(rms(c.samples, c.samples.size() - edge, c.samples.size()), 0.25 * rms(c.samples, 0, c.samples.size()))
            << e.name;
    }
}

TEST(SfxSynth, TheBuildWroteTheSoundsWhereTheEngineLooksFirst) {
    eng::SoundBank bank;  // default folders: generated sounds, then assets
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.name);
        auto clip = bank.get(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(bank.sourceOf(e.name).rfind(std::string(DS_GENERATED_DIR) + "/sounds/", 0), 0u);
        EXPECT_EQ(clip->samples, sfx::synthesize(e.name).samples) << "stale generated file";
    }
}

}  // namespace
