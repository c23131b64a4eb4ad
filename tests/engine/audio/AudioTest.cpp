// The audio service as the game uses it: sounds by name, the record of what was played,
// the master volume of the sound switch, loops, and the fall-back to silence.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace {

using eng::Audio;

// Drives the static Audio service mostly on the null device, where time moves only when a test
// calls advance() or renders from the mixer. SetUp writes two clips of constant level into a
// temporary folder and points the sound bank there, so one output sample tells which sounds are
// heard and how loud: Tick gives 8000, Hum 4000. Volume, history, clock and search paths belong to
// the service and outlive a test, so they are set up before each one and put back after it.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before init(), which asks this callback for the volume when it opens a
        // device.
        Audio::setStartupVolume(nullptr);
        Audio::init(true);
        Audio::reset();
        write("Tick", std::vector<int16_t>(2205, 8000));  // 0.1 s
        write("Hum", std::vector<int16_t>(22050, 4000));  // 1 s, for loops
        Audio::bank().setSearchPaths({dir_.path()});
        Audio::setClock([this] { return eng::PlayStamp{frame_, frame_ / 60.0}; });
    }
    void TearDown() override {
        Audio::setStartupVolume(nullptr);
        // The clock lambda holds a pointer to this fixture, so it must be gone before the fixture
        // is destroyed.
        Audio::setClock(nullptr);
        Audio::bank().setSearchPaths(eng::SoundBank::defaultSearchPaths());
        Audio::reset();
    }
    // A failed ASSERT leaves only this helper; the test itself runs on without the file.
    void write(const std::string& name, std::vector<int16_t> samples) {
        eng::SoundClip c;
        c.sampleRate = 22050;
        c.samples = std::move(samples);
        std::string error;
        ASSERT_TRUE(eng::WavFile::write(dir_.path() + "/" + name + ".wav", c, error)) << error;
    }
    // What the device would send to the speakers next.
    int16_t nextOutputSample() {
        auto* null = dynamic_cast<eng::NullAudioDevice*>(&Audio::device());
        EXPECT_NE(null, nullptr);
        // Room for one stereo frame, of which the left sample is returned. Rendering also moves
        // each playing voice on by that frame, so calling this is not a pure read.
        int16_t out[2] = {0, 0};
        if (null) null->mixer().render(out, 1);
        return out[0];
    }

    // How far into its clip the mixer has played a voice (-1 when it has no such voice).
    double playedFrames(uint32_t voice) {
        // Finished voices can stay in the mixer's list until they are collected, so they are
        // passed over here.
        auto* null = dynamic_cast<eng::NullAudioDevice*>(&Audio::device());
        if (null)
            for (const eng::Voice& v : null->mixer().voices())
                if (v.id == voice && !v.finished) return v.position;
        return -1;
    }

    test::TempDir dir_;
    long frame_ = 0;
};

TEST_F(AudioTest, AOneShotPlaysAndIsRecorded) {
    frame_ = 42;
    uint32_t v = Audio::playOneShot("Tick", {1, 2, 3});
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(Audio::isPlaying(v));
    ASSERT_EQ(Audio::history().size(), 1u);
    const eng::PlayRecord& r = Audio::history()[0];
    EXPECT_EQ(r.name, "Tick");
    EXPECT_EQ(r.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(r.frame, 42);
    EXPECT_DOUBLE_EQ(r.time, 42 / 60.0);
    EXPECT_FLOAT_EQ(r.volume, 1);
    EXPECT_FLOAT_EQ(r.masterVolume, 1);
    EXPECT_FALSE(r.loop);
    EXPECT_EQ(r.voice, v);
    // Played at full volume wherever it happened.
    EXPECT_EQ(nextOutputSample(), 8000);

    // Tick lasts 2205 / 22050 = 0.1 s: at 0.09 s it still plays, at 0.11 s it is over.
    Audio::advance(0.09);
    EXPECT_TRUE(Audio::isPlaying(v));
    Audio::advance(0.02);
    EXPECT_FALSE(Audio::isPlaying(v));
    Audio::clearHistory();
    EXPECT_TRUE(Audio::history().empty());
}

TEST_F(AudioTest, PlaysShowInTheEngineLog) {
    // The number the next log line will get, so since(mark) returns only what this test causes.
    size_t mark = eng::Log::lineCount() + 1;
    Audio::playOneShot("Tick", {0, 0, 0});
    Audio::playLoop("Hum");
    std::vector<std::string> lines;
    for (const eng::LogLine& l : eng::Log::since(mark))
        if (l.text.rfind("Sound", 0) == 0) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Sound: Tick", "Sound loop: Hum"}));
}

TEST_F(AudioTest, AnUnknownSoundIsRecordedButPlaysNothing) {
    size_t mark = eng::Log::lineCount() + 1;
    // Voice 0 means nothing plays. Asking twice shows that each attempt goes into the history
    // while the warning is logged once per name.
    EXPECT_EQ(Audio::playOneShot("NoSuchSound", {0, 0, 0}), 0u);
    EXPECT_EQ(Audio::playOneShot("NoSuchSound", {0, 0, 0}), 0u);
    ASSERT_EQ(Audio::history().size(), 2u);
    EXPECT_EQ(Audio::history()[0].voice, 0u);
    EXPECT_EQ(Audio::playingCount(), 0u);
    size_t warnings = 0;
    for (const eng::LogLine& l : eng::Log::since(mark))
        warnings += l.level == eng::LogLevel::Warning && l.text.find("NoSuchSound") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(AudioTest, TheMasterVolumeReachesSoundsAlreadyPlaying) {
    uint32_t music = Audio::playLoop("Hum", 0.5f);
    ASSERT_NE(music, 0u);
    // 4000 at a volume of 0.5.
    EXPECT_EQ(nextOutputSample(), 2000);
    Audio::setMasterVolume(0);
    EXPECT_EQ(nextOutputSample(), 0);
    EXPECT_TRUE(Audio::isPlaying(music));
    uint32_t click = Audio::playOneShot("Tick", {0, 0, 0});
    EXPECT_EQ(nextOutputSample(), 0);
    EXPECT_FLOAT_EQ(Audio::history().back().masterVolume, 0);
    Audio::setMasterVolume(1);
    // Both voices come back, the loop at 2000 and the click at 8000. The click was started while
    // muted and only a frame of it has gone by, so it is still playing.
    EXPECT_EQ(nextOutputSample(), 2000 + 8000);
    EXPECT_TRUE(Audio::isPlaying(click));
}

TEST_F(AudioTest, VolumesStayBetweenZeroAndOne) {
    // NaN is listed because each ordered comparison with it is false, so a plain minimum and
    // maximum may let it through; here it has to become 0.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {3.0f, 1.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}};
    for (auto [in, expected] : cases) {
        Audio::setMasterVolume(in);
        EXPECT_FLOAT_EQ(Audio::masterVolume(), expected) << in;
        EXPECT_FLOAT_EQ(Audio::device().masterVolume(), expected) << in;
        Audio::playOneShot("Tick", {0, 0, 0}, in);
        EXPECT_FLOAT_EQ(Audio::history().back().volume, expected) << in;
    }
}

TEST_F(AudioTest, ALoopRunsUntilStopped) {
    uint32_t music = Audio::playLoop("Hum");
    EXPECT_TRUE(Audio::history().back().loop);
    // Ten seconds of a one-second clip.
    for (int i = 0; i < 600; ++i) Audio::advance(1.0 / 60.0);
    EXPECT_TRUE(Audio::isPlaying(music));
    Audio::stopVoice(music);
    EXPECT_FALSE(Audio::isPlaying(music));
    Audio::stopVoice(0);  // harmless
}

TEST_F(AudioTest, TheMusicChannelKeepsItsTuneGoingAndSwapsItForAnother) {
    const uint32_t hum = Audio::playMusic("Hum", 0.5f);
    ASSERT_NE(hum, 0u);
    EXPECT_TRUE(Audio::history().back().loop);
    for (int i = 0; i < 150; ++i) Audio::advance(1.0 / 60.0);  // 2.5 s of a 1 s clip
    EXPECT_EQ(Audio::musicVoice(), hum) << "the tune loops";
    const double played = playedFrames(hum);
    // After 2.5 s the loop is halfway through its third round, at clip frame 11025. The tolerance
    // of 2 allows for rounding between output frames and clip frames.
    EXPECT_NEAR(played, 0.5 * 22050, 2);

    // The next screen asks for the same tune: it goes on from where it is.
    EXPECT_EQ(Audio::playMusic("Hum", 0.5f), hum);
    // The same voice at the same position: the second request neither restarted the tune nor added
    // a voice. The output of 2000 below confirms it is not heard twice.
    EXPECT_DOUBLE_EQ(playedFrames(hum), played);
    EXPECT_EQ(Audio::playingCount(), 1u);
    EXPECT_EQ(nextOutputSample(), 2000);

    const uint32_t tick = Audio::playMusic("Tick");
    ASSERT_NE(tick, 0u);
    EXPECT_NE(tick, hum);
    EXPECT_FALSE(Audio::isPlaying(hum)) << "one tune at a time";
    EXPECT_EQ(Audio::musicName(), "Tick");
    // Five times the length of Tick, so only a loop can still be playing.
    Audio::advance(0.5);
    EXPECT_EQ(Audio::musicVoice(), tick) << "a short tune loops too";

    uint32_t oneShot = Audio::playOneShot("Tick", {0, 0, 0});
    Audio::stopMusic();
    EXPECT_FALSE(Audio::isPlaying(tick));
    EXPECT_TRUE(Audio::isPlaying(oneShot)) << "stopping the music leaves the sounds alone";
    EXPECT_EQ(Audio::musicName(), "");
    EXPECT_EQ(Audio::musicVoice(), 0u);

    EXPECT_EQ(Audio::playMusic("NoSuchTune"), 0u);
    EXPECT_EQ(Audio::musicName(), "");
}

TEST_F(AudioTest, TheStartupVolumeHoldsFromTheMomentTheDeviceOpens) {
    float stored = 0;
    // Captured by reference, so changing the variable before the second init() shows that the
    // volume is asked for again each time a device opens.
    Audio::setStartupVolume([&] { return stored; });
    Audio::init(true);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0);
    EXPECT_FLOAT_EQ(Audio::device().masterVolume(), 0);
    ASSERT_NE(Audio::playMusic("Hum"), 0u);
    EXPECT_EQ(nextOutputSample(), 0) << "nothing is heard";
    stored = 1;
    Audio::init(true);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 1);
    EXPECT_EQ(Audio::musicVoice(), 0u) << "a tune does not outlive its device";
}

TEST_F(AudioTest, TheMasterVolumeOutlivesADeviceChangeAndResetRestoresIt) {
    // No startup callback is set here, so init() has to carry the current volume over to the new
    // device. Only reset() brings it back to 1.
    Audio::setMasterVolume(0);
    Audio::init(true);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0);
    EXPECT_FLOAT_EQ(Audio::device().masterVolume(), 0);
    Audio::playOneShot("Tick", {0, 0, 0});
    Audio::reset();
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 1);
    EXPECT_TRUE(Audio::history().empty());
    EXPECT_EQ(Audio::playingCount(), 0u);
}

TEST_F(AudioTest, WithoutASoundDeviceTheGameGoesOnSilently) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv() below may invalidate the pointer that getenv() returned; afterwards
    // the old pointer is only tested for null.
    std::string saved = old ? old : "";
    // SDL cannot open a driver of this name, so init() falls back to the null device with a
    // warning, and sounds still get a voice.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    size_t mark = eng::Log::lineCount() + 1;
    Audio::init(false);
    EXPECT_FALSE(Audio::audible());
    EXPECT_STREQ(Audio::device().deviceName(), "null");
    bool warned = false;
    for (const eng::LogLine& l : eng::Log::since(mark)) warned |= l.level == eng::LogLevel::Warning;
    EXPECT_TRUE(warned);
    EXPECT_NE(Audio::playOneShot("Tick", {0, 0, 0}), 0u);

    // SDL's dummy driver opens a device that plays into nothing: the mixer runs on its thread.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Set while the null device is in use, to show that the SDL device opened next takes it over.
    Audio::setMasterVolume(0.5f);
    Audio::init(false);
    EXPECT_TRUE(Audio::audible());
    EXPECT_STREQ(Audio::device().deviceName(), "sdl");
    EXPECT_FLOAT_EQ(Audio::device().masterVolume(), 0.5f);
    uint32_t music = Audio::playLoop("Hum");
    EXPECT_TRUE(Audio::isPlaying(music));
    Audio::stopVoice(music);
    EXPECT_FALSE(Audio::isPlaying(music));

    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    // TearDown does not open a device, so the null one is brought back here for the tests that
    // follow.
    Audio::init(true);
}

}  // namespace
