// The log's sound lines tell what a player hears: a sound at volume 0, under the sound
// switch's "Off" or with no device to play on is not in the log (it is still in the record).
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace {

using eng::Audio;

// Plays one short clip through the global Audio under different devices and volumes, and compares
// the log with the play history. Each table row picks a device state, which open() turns into an
// Audio::init call and, for the two SDL states, a driver name in the environment. Audio and the
// environment outlast a single test, so TearDown puts both back for whatever runs next.
enum class Device { Headless, Sdl, NoneOpens };

struct HeardCase {
    const char* name;
    Device device;
    float master;
    float volume;
    bool logged;
};

// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// raw bytes.
void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.name; }

class SoundLogTest : public ::testing::TestWithParam<HeardCase> {
protected:
    void SetUp() override {
        eng::SoundClip c;
        c.sampleRate = 22050;
        // 2205 samples at 22050 Hz are 0.1 s of one channel, at a level well above zero, so
        // silence can only come from the case's settings.
        c.samples = std::vector<int16_t>(2205, 8000);
        std::string error;
        ASSERT_TRUE(eng::WavFile::write(dir_.path() + "/Tick.wav", c, error)) << error;
        Audio::bank().setSearchPaths({dir_.path()});
    }
    void TearDown() override {
        Audio::init(true);
        Audio::reset();
        Audio::bank().setSearchPaths(eng::SoundBank::defaultSearchPaths());
        // An unset variable was saved as an empty string, so empty means remove it.
        if (saved_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }
    void open(Device d) {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        saved_ = driver ? driver : "";
        if (d == Device::Headless) return Audio::init(true);
        // Set before init because SDL reads the variable when it opens its audio. The unknown name
        // makes that opening fail.
        setenv("SDL_AUDIODRIVER", d == Device::Sdl ? "dummy" : "no-such-driver", 1);
        Audio::init(false);
    }
    test::TempDir dir_;
    std::string saved_;
};

TEST_P(SoundLogTest, ASoundIsLoggedOnlyWhenItIsHeard) {
    const HeardCase& c = GetParam();
    open(c.device);
    // Only the dummy driver case may be skipped. In the NoneOpens case an inaudible device is the
    // very thing under test.
    if (c.device == Device::Sdl && !Audio::audible()) GTEST_SKIP() << "SDL's dummy sound driver did not open";
    Audio::setMasterVolume(c.master);
    // Taken after the device and volume are set up, so lines written by those steps are not
    // counted.
    const size_t mark = eng::Log::lineCount() + 1;
    EXPECT_NE(Audio::playOneShot("Tick", {0, 0, 0}, c.volume), 0u) << "the voice starts either way";
    int lines = 0;
    for (const eng::LogLine& l : eng::Log::since(mark)) lines += l.text == "Sound: Tick";
    EXPECT_EQ(lines, c.logged ? 1 : 0);
    EXPECT_EQ(Audio::history().back().name, "Tick") << "the record keeps every play";
}

// Either volume at 0 is enough to keep the line out: "SoundOff" has master 0 and volume 1,
// "VolumeZero" the reverse. Headless still counts as heard, a real device that fails to open does
// not.
INSTANTIATE_TEST_SUITE_P(Cases, SoundLogTest,
                         ::testing::Values(HeardCase{"Headless", Device::Headless, 1, 1, true},
                                           HeardCase{"SoundDevice", Device::Sdl, 1, 0.5f, true},
                                           HeardCase{"SoundOff", Device::Headless, 0, 1, false},
                                           HeardCase{"VolumeZero", Device::Headless, 1, 0, false},
                                           HeardCase{"SoundOffOnADevice", Device::Sdl, 0, 1, false},
                                           HeardCase{"NoDeviceOpens", Device::NoneOpens, 1, 1, false}),
                         [](const ::testing::TestParamInfo<HeardCase>& i) { return std::string(i.param.name); });

}  // namespace
