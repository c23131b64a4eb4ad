// The sound switch: first start, stored choices, taps, and the master volume it leaves.
#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "engine/audio/Audio.h"
#include "engine/prefs/PlayerPrefs.h"

using namespace eng;

namespace {

class SoundOnOffTest : public gametest::LevelSceneFixture {
protected:
    // Looks the button up on each call, so a test does not hold on to a pointer across a scene
    // load.
    GUITexture* button() const { return texture("SoundButton"); }
};

TEST_F(SoundOnOffTest, FirstStartTurnsSoundOn) {
    // Muted beforehand, so a volume of 1 can only come from the switch.
    Audio::setMasterVolume(0);
    loadScene("test_level_sound");
    step();
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_EQ(PlayerPrefs::GetInt("OneTimeSoundCheck"), 1);
    EXPECT_EQ(Audio::masterVolume(), 1);
    EXPECT_EQ(button()->texture, "sound_on");
}

struct StoredCase {
    const char* stored;
    float volume;
    const char* picture;
};

class StoredSoundTest : public SoundOnOffTest, public ::testing::WithParamInterface<StoredCase> {};

// OneTimeSoundCheck is set so that the scene does not treat this as a first start and store "On"
// over the value under test. The stored text must also come through loading unchanged: "off" is
// not rewritten as "Off".
TEST_P(StoredSoundTest, OnlyOnMeansOn) {
    PlayerPrefs::SetInt("OneTimeSoundCheck", 1);
    PlayerPrefs::SetString("Sound", GetParam().stored);
    loadScene("test_level_sound");
    step();
    EXPECT_EQ(Audio::masterVolume(), GetParam().volume);
    EXPECT_EQ(button()->texture, GetParam().picture);
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), GetParam().stored);
}

// The comparison is case-sensitive: "on" mutes just as "Off" does.
INSTANTIATE_TEST_SUITE_P(Values, StoredSoundTest,
                         ::testing::Values(StoredCase{"On", 1, "sound_on"}, StoredCase{"Off", 0, "sound_off"},
                                           StoredCase{"off", 0, "sound_off"}, StoredCase{"", 0, "sound_off"},
                                           StoredCase{"on", 0, "sound_off"}));

TEST_F(SoundOnOffTest, TapsSwitchAndTheVolumeOutlivesTheScene) {
    PlayerPrefs::SetInt("OneTimeSoundCheck", 1);
    // Lower-case on purpose: the first tap must turn this into "On", and the second must store
    // "Off" with a capital.
    PlayerPrefs::SetString("Sound", "off");
    loadScene("test_level_sound");
    step();
    tap(button());
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_EQ(Audio::masterVolume(), 1);
    tap(button());
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "Off");
    EXPECT_EQ(Audio::masterVolume(), 0);
    EXPECT_EQ(button()->texture, "sound_off");
    tapAt({10, 10});
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "Off") << "a tap elsewhere changes nothing";

    // Nothing touches the volume between the second tap and this level, so the 0 has to carry over
    // from the previous scene.
    loadLevel(2);
    startPlay();
    EXPECT_EQ(Audio::masterVolume(), 0);
    // Stops here when no sound was recorded, because back() on an empty history is undefined.
    ASSERT_FALSE(Audio::history().empty());
    EXPECT_EQ(Audio::history().back().masterVolume, 0) << "the level's sounds play muted";
}

}  // namespace
