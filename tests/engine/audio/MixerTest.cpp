// The mixer's arithmetic, rendered by hand: sums and clipping, master volume, loops,
// resampling, channel layouts and voice limits; and the null device's clock.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/Mixer.h"
#include "engine/audio/NullAudioDevice.h"

namespace {

using eng::Mixer;
using eng::SoundClip;

// Plays small clips made in memory on a Mixer and compares the rendered samples with values worked
// out by hand. A mixer is given its output rate, its channel count and, in one test, a limit on
// voices. Where the clip has the output's rate, one clip frame is one output frame, so positions
// can be counted directly. Both render() and advance() move the voices on, and the last test
// reaches the mixer through the null device, which takes seconds instead of frames.
std::shared_ptr<const SoundClip> clip(std::vector<int16_t> samples, uint32_t rate = 22050, uint16_t channels = 1) {
    auto c = std::make_shared<SoundClip>();
    c->sampleRate = rate;
    c->channels = channels;
    c->samples = std::move(samples);
    return c;
}

// With a constant level the output does not depend on the position or on interpolation, which
// leaves gain and length as the things measured.
std::shared_ptr<const SoundClip> constant(int16_t value, size_t frames, uint32_t rate = 22050) {
    return clip(std::vector<int16_t>(frames, value), rate);
}

std::vector<int16_t> render(Mixer& m, size_t frames) {
    // Samples are interleaved, so a frame takes one entry per output channel.
    std::vector<int16_t> out(frames * m.outputChannels());
    m.render(out.data(), frames);
    return out;
}

TEST(Mixer, VoicesAddUpAndTheSumClipsAtFullScale) {
    struct Case {
        int16_t a, b;
        float gainA, gainB;
        int16_t expected;
    };
    // The gain applies before the sum: 10000 x 0.5 + 5000 = 10000. Sums of 40000 and -40000 stop
    // at the 16-bit limits instead of wrapping round.
    const Case cases[] = {
        {10000, 5000, 1, 1, 15000},     {10000, 5000, 0.5f, 1, 10000}, {20000, 20000, 1, 1, 32767},
        {-20000, -20000, 1, 1, -32768}, {30000, -30000, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Mixer m(22050, 1);
        m.play(constant(c.a, 8), c.gainA, false);
        m.play(constant(c.b, 8), c.gainB, false);
        std::vector<int16_t> out = render(m, 4);
        for (int16_t s : out) EXPECT_EQ(s, c.expected) << c.a << " + " << c.b;
    }
}

TEST(Mixer, MasterVolumeScalesVoicesAlreadyPlaying) {
    Mixer m(22050, 1);
    uint32_t v = m.play(constant(16000, 100), 1, true);
    EXPECT_EQ(render(m, 1)[0], 16000);
    m.setMasterVolume(0.5f);
    EXPECT_EQ(render(m, 1)[0], 8000);
    m.setMasterVolume(0);
    for (int16_t s : render(m, 50)) EXPECT_EQ(s, 0);
    EXPECT_TRUE(m.isPlaying(v));  // muted, not stopped: unmuting brings it back
    m.setMasterVolume(1);
    EXPECT_EQ(render(m, 1)[0], 16000);
}

TEST(Mixer, MasterVolumeIsKeptBetweenZeroAndOne) {
    Mixer m;
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}};
    for (auto [in, expected] : cases) {
        m.setMasterVolume(in);
        EXPECT_FLOAT_EQ(m.masterVolume(), expected) << in;
    }
}

TEST(Mixer, ALoopWrapsToItsStartAndAOneShotEnds) {
    Mixer m(22050, 1);
    uint32_t loop = m.play(clip({0, 1000, 2000, 3000}), 1, true);
    EXPECT_EQ(render(m, 10), (std::vector<int16_t>{0, 1000, 2000, 3000, 0, 1000, 2000, 3000, 0, 1000}));
    EXPECT_TRUE(m.isPlaying(loop));

    Mixer once(22050, 1);
    uint32_t shot = once.play(clip({0, 1000, 2000, 3000}), 1, false);
    // Past the end of the clip, render() fills the rest of the buffer with silence.
    EXPECT_EQ(render(once, 6), (std::vector<int16_t>{0, 1000, 2000, 3000, 0, 0}));
    EXPECT_FALSE(once.isPlaying(shot));
    EXPECT_EQ(once.voices().size(), 1u);  // finished voices wait for collect()
    once.collect();
    EXPECT_TRUE(once.voices().empty());
}

TEST(Mixer, ResamplingInterpolatesAndScalesTheLength) {
    struct Case {
        uint32_t clipRate, outRate;
        size_t clipFrames, playedFrames;
    };
    // Frames played are clip frames x output rate / clip rate, for example 441 x 48000 / 11025 =
    // 1920.
    const Case cases[] = {
        {22050, 44100, 1000, 2000},
        {44100, 22050, 1000, 500},
        {22050, 22050, 1000, 1000},
        {11025, 48000, 441, 1920},
    };
    for (const Case& c : cases) {
        Mixer m(c.outRate, 1);
        uint32_t v = m.play(constant(1000, c.clipFrames, c.clipRate), 1, false);
        // Stops one frame short, so the voice must still be playing, and the single frame after it
        // must end it. This fixes the length to the exact frame.
        render(m, c.playedFrames - 1);
        EXPECT_TRUE(m.isPlaying(v)) << c.clipRate << " -> " << c.outRate;
        render(m, 1);
        EXPECT_FALSE(m.isPlaying(v)) << c.clipRate << " -> " << c.outRate;

        Mixer a(c.outRate, 1);  // advancing without sound keeps the same clock
        uint32_t w = a.play(constant(1000, c.clipFrames, c.clipRate), 1, false);
        a.advance(c.playedFrames - 1);
        EXPECT_TRUE(a.isPlaying(w));
        a.advance(1);
        EXPECT_FALSE(a.isPlaying(w));
    }
    Mixer half(44100, 1);
    // At twice the clip's rate each second output frame falls midway between two samples: 50 lies
    // between 0 and 100. Seven frames reach exactly the last sample.
    half.play(clip({0, 100, 200, 300}), 1, false);
    EXPECT_EQ(render(half, 7), (std::vector<int16_t>{0, 50, 100, 150, 200, 250, 300}));
}

TEST(Mixer, ChannelLayoutsMeet) {
    // A mono clip goes to both output channels at full level.
    Mixer stereoOut(22050, 2);
    stereoOut.play(clip({1000, -2000}), 1, false);
    EXPECT_EQ(render(stereoOut, 2), (std::vector<int16_t>{1000, 1000, -2000, -2000}));

    Mixer monoOut(22050, 1);
    // Interleaved stereo is averaged down to mono: (1000 + 3000) / 2 = 2000 and (-400 + 0) / 2 =
    // -200.
    monoOut.play(clip({1000, 3000, -400, 0}, 22050, 2), 1, false);
    EXPECT_EQ(render(monoOut, 2), (std::vector<int16_t>{2000, -200}));

    Mixer both(22050, 2);
    both.play(clip({1000, 3000}, 22050, 2), 1, false);
    EXPECT_EQ(render(both, 1), (std::vector<int16_t>{1000, 3000}));
}

TEST(Mixer, WhenFullTheOldestOneShotGivesWay) {
    // Room for two voices. The levels 1, 2 and 4 give a different sum for each combination, so the
    // 6 below can only be the second and third clips.
    Mixer m(22050, 1, 2);
    uint32_t a = m.play(constant(1, 100), 1, false);
    uint32_t b = m.play(constant(2, 100), 1, false);
    uint32_t c = m.play(constant(4, 100), 1, false);
    EXPECT_FALSE(m.isPlaying(a));
    EXPECT_TRUE(m.isPlaying(b) && m.isPlaying(c));
    EXPECT_EQ(render(m, 1)[0], 6);

    Mixer loops(22050, 1, 2);
    loops.play(constant(1, 100), 1, true);
    loops.play(constant(2, 100), 1, true);
    EXPECT_EQ(loops.play(constant(4, 100), 1, false), 0u);  // looping music is never cut off
    EXPECT_EQ(loops.playingCount(), 2u);
}

TEST(Mixer, StoppedAndEmptyVoices) {
    Mixer m(22050, 1);
    // Null and empty clips are refused with 0, the id that stands for no voice and never counts as
    // playing.
    EXPECT_EQ(m.play(nullptr, 1, false), 0u);
    EXPECT_EQ(m.play(clip({}), 1, false), 0u);
    uint32_t a = m.play(constant(500, 10), 1, true);
    uint32_t b = m.play(constant(700, 10), 1, true);
    EXPECT_NE(a, b);
    m.stop(a);
    EXPECT_FALSE(m.isPlaying(a));
    EXPECT_EQ(render(m, 1)[0], 700);
    m.stopAll();
    EXPECT_EQ(render(m, 1)[0], 0);
    EXPECT_EQ(m.playingCount(), 0u);
    EXPECT_FALSE(m.isPlaying(0));
}

TEST(NullAudioDevice, VoicesRunOnTheFrameClock) {
    eng::NullAudioDevice d(44100, 2);
    // 441 frames at 22050 Hz: 20 ms, i.e. 882 output frames.
    uint32_t shot = d.play(constant(100, 441), 1, false);
    uint32_t loop = d.play(constant(100, 441), 1, true);
    // Each piece is 22.05 output frames, 859.95 in all and short of the 882 the one-shot needs.
    // The next millisecond adds 44.1 and carries it past the end.
    for (int i = 0; i < 39; ++i) d.advance(0.0005);  // 19.5 ms in pieces: fractions carry over
    EXPECT_TRUE(d.isPlaying(shot));
    d.advance(0.001);
    EXPECT_FALSE(d.isPlaying(shot));
    // A minute is 3000 rounds of the 20 ms loop, passed in a single call, so wrapping must cope
    // with a step many times the clip's length.
    d.advance(60.0);
    EXPECT_TRUE(d.isPlaying(loop));
    EXPECT_EQ(d.playingCount(), 1u);
    EXPECT_EQ(d.mixer().voices().size(), 1u);  // the finished one-shot is forgotten
    d.stop(loop);
    d.advance(0);
    EXPECT_EQ(d.playingCount(), 0u);
}

}  // namespace
