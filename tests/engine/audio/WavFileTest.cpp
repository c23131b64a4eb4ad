// WAV files: what we write reads back the same, and broken files are refused with a reason.
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "engine/audio/WavFile.h"
#include "support/EngineFixture.h"

namespace {

using eng::SoundClip;
using eng::WavFile;

// Encodes small clips to WAV bytes, decodes them again and compares, then damages good bytes to
// see the decoder refuse them. The damage is done by overwriting header fields at fixed offsets,
// so these tests depend on the encoder writing a plain 44-byte header. Where a case cuts or grows
// the file it usually also repairs the outer size, so that the intended check is the one that
// fails. The last two tests drop the reasons and try every shorter length and thousands of random
// changes.
SoundClip makeClip(uint32_t rate, uint16_t channels, std::vector<int16_t> samples) {
    SoundClip c;
    c.sampleRate = rate;
    c.channels = channels;
    c.samples = std::move(samples);
    return c;
}

// Overwrites four bytes in place, lowest byte first as WAV stores numbers: 1000 is 0x3E8 and
// becomes E8 03 00 00. The bytes must already exist, since the vector is not grown.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}
void put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}

TEST(WavFile, SixteenBitRoundTripKeepsEverySampleAndTheFormat) {
    struct Case {
        uint32_t rate;
        uint16_t channels;
        std::vector<int16_t> samples;
    };
    const Case cases[] = {
        {22050, 1, {0, 1, -1, 32767, -32768, 1234, -4321}},
        {44100, 2, {100, -100, 32767, -32768, 0, 7}},
        {8000, 1, {5}},  // odd data size: the chunk gets its pad byte
    };
    for (const Case& c : cases) {
        SoundClip in = makeClip(c.rate, c.channels, c.samples);
        std::vector<uint8_t> bytes = WavFile::encode(in, 16);
        // RIFF chunks are padded to even lengths. The first case gives 44 + 7 * 2 = 58 bytes.
        EXPECT_EQ(bytes.size() % 2, 0u);
        SoundClip out;
        std::string error;
        ASSERT_TRUE(WavFile::decode(bytes, out, error)) << error;
        EXPECT_EQ(out.sampleRate, c.rate);
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.samples, c.samples);
    }
}

TEST(WavFile, EightBitKeepsTheHighByte) {
    // Values with a zero low byte survive unchanged, the others lose it: 32767 is 0x7FFF and
    // returns as 0x7F00, which is 32512, and 0x1234 returns as 0x1200.
    SoundClip in = makeClip(11025, 1, {0, 256, -256, 32767, -32768, 0x1234});
    std::vector<uint8_t> bytes = WavFile::encode(in, 8);
    // One byte per sample after the header; six is even, so no pad byte follows.
    EXPECT_EQ(bytes.size(), 44u + 6u);
    SoundClip out;
    std::string error;
    ASSERT_TRUE(WavFile::decode(bytes, out, error)) << error;
    EXPECT_EQ(out.samples, (std::vector<int16_t>{0, 256, -256, 32512, -32768, 0x1200}));
}

TEST(WavFile, FileRoundTripAndUnknownChunksAreSkipped) {
    test::TempDir dir;
    SoundClip in = makeClip(22050, 2, {1, 2, 3, 4, -5, -6});
    std::string path = dir.path() + "/clip.wav", error;
    ASSERT_TRUE(WavFile::write(path, in, error)) << error;
    SoundClip out;
    ASSERT_TRUE(WavFile::read(path, out, error)) << error;
    EXPECT_EQ(out.samples, in.samples);

    // Editors put "LIST" chunks (odd-sized, padded) before the samples.
    std::vector<uint8_t> bytes = WavFile::encode(in);
    // The declared size is 3 and leaves out the pad byte, so the chunk takes 8 + 3 + 1 = 12 bytes.
    // A reader that moved on by 11 would start the next chunk header on the pad.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the end of the format chunk, 12 bytes of RIFF header plus 24, so the new chunk
    // lands right before "data".
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    // The RIFF size leaves out its own first 8 bytes: 56 bytes plus 12 make 68, so it becomes 60.
    put32(bytes, 4, uint32_t(bytes.size() - 8));
    ASSERT_TRUE(WavFile::decode(bytes, out, error)) << error;
    EXPECT_EQ(out.samples, in.samples);

    EXPECT_FALSE(WavFile::read(dir.path() + "/missing.wav", out, error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

TEST(WavFile, MalformedFilesAreRefusedWithAReason) {
    // 44 header bytes plus 8 of samples make 52. The cases capture this by reference and each
    // changes its own copy.
    const std::vector<uint8_t> good = WavFile::encode(makeClip(22050, 1, {1, 2, 3, 4}));
    // Offsets in a plain 44-byte header: 4 RIFF size, 16 fmt size, 20 format, 22 channels,
    // 24 rate, 32 block align, 34 bits, 40 data size.
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }, "empty"},
        {"truncated RIFF header", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 10); }, "truncated"},
        {"cut inside the format chunk",
         [&] {
             auto b = std::vector<uint8_t>(good.begin(), good.begin() + 30);
             // 30 - 8 = 22 makes the outer size agree with the cut file, so the refusal comes from
             // the format chunk, which declares 16 bytes and has 10 left.
             put32(b, 4, 22);
             return b;
         },
         "declares"},
        {"not RIFF",
         [&] {
             auto b = good;
             b[0] = 'X';
             return b;
         },
         "RIFF"},
        {"not WAVE",
         [&] {
             auto b = good;
             b[8] = 'A';
             return b;
         },
         "WAVE"},
        {"RIFF size past the end",
         [&] {
             auto b = good;
             put32(b, 4, 1000);
             return b;
         },
         "past the end"},
        {"huge declared data size",
         [&] {
             auto b = good;
             // Close to the 32-bit limit on purpose: 44 + 0xFFFFFFF0 wraps to 28 in 32-bit
             // arithmetic, which would look like an end inside this 52-byte file.
             put32(b, 40, 0xFFFFFFF0u);
             return b;
         },
         "declares"},
        {"format chunk too short",
         [&] {
             auto b = good;
             put32(b, 16, 8);
             return b;
         },
         "too short"},
        {"not PCM",
         [&] {
             auto b = good;
             // PCM is format 1; 3 is the WAV code for floating-point samples.
             put16(b, 20, 3);
             return b;
         },
         "not PCM"},
        {"six channels",
         [&] {
             auto b = good;
             put16(b, 22, 6);
             return b;
         },
         "channel"},
        {"24-bit samples",
         [&] {
             auto b = good;
             put16(b, 34, 24);
             return b;
         },
         "sample size"},
        {"zero sample rate",
         [&] {
             auto b = good;
             put32(b, 24, 0);
             return b;
         },
         "sample rate"},
        {"block size disagrees",
         [&] {
             auto b = good;
             // One channel of 16 bits needs 2 bytes per frame, so 4 contradicts the other fields.
             put16(b, 32, 4);
             return b;
         },
         "block"},
        {"no data chunk",
         [&] {
             auto b = std::vector<uint8_t>(good.begin(), good.begin() + 36);
             put32(b, 4, 28);
             return b;
         },
         "no data"},
        {"no format chunk",
         [&] {
             std::vector<uint8_t> b;
             for (size_t i = 0; i < good.size(); ++i)
                 if (i < 12 || i >= 36) b.push_back(good[i]);
             put32(b, 4, uint32_t(b.size() - 8));
             return b;
         },
         "no format"},
        {"half a frame of data",
         [&] {
             auto b = good;
             b.push_back(0);
             b.push_back(0);
             // Nine bytes are four and a half 2-byte frames. The two bytes added above leave room
             // for the nine and their pad, so the size fits the file and only the frame check can
             // object.
             put32(b, 40, 9);
             put32(b, 4, uint32_t(b.size() - 8));
             return b;
         },
         "whole number"},
        {"garbage",
         [] {
             std::vector<uint8_t> b(300);
             for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 37 + 11);
             return b;
         },
         "RIFF"},
    };
    for (const Case& c : cases) {
        SoundClip out;
        // Starts with old samples so that the last check proves a failed decode empties the clip.
        out.samples = {9, 9};
        std::string error;
        EXPECT_FALSE(WavFile::decode(c.make(), out, error)) << c.what;
        // Matching the reason keeps a case from passing because some other check refused the file
        // first.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(out.samples.empty()) << c.what;
    }
}

TEST(WavFile, EveryTruncationOfAGoodFileIsRefusedWithoutCrashing) {
    const std::vector<uint8_t> good = WavFile::encode(makeClip(22050, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
    // The file is 44 + 16 = 60 bytes, so n runs from 0 to 59 and leaves out the complete file.
    for (size_t n = 0; n < good.size(); ++n) {
        SoundClip out;
        std::string error;
        EXPECT_FALSE(WavFile::decode(std::span(good.data(), n), out, error)) << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

TEST(WavFile, CorruptedBytesEitherDecodeConsistentlyOrFail) {
    const std::vector<uint8_t> good = WavFile::encode(makeClip(22050, 2, std::vector<int16_t>(64, 300)));
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        int flips = 1 + int(rng() % 4);
        for (int k = 0; k < flips; ++k) b[rng() % b.size()] = uint8_t(rng());
        // About one round in four is also cut short, possibly to nothing.
        if (rng() % 4 == 0) b.resize(rng() % b.size());
        SoundClip out;
        std::string error;
        if (WavFile::decode(b, out, error)) {
            ASSERT_TRUE(out.channels == 1 || out.channels == 2);
            ASSERT_EQ(out.samples.size() % out.channels, 0u);
            // A decoder must not produce more samples than the file could hold. Undamaged, 64
            // samples are 128 bytes of a 172-byte file.
            ASSERT_LE(out.samples.size() * 2, b.size());
        } else {
            ASSERT_FALSE(error.empty());
        }
    }
}

}  // namespace
