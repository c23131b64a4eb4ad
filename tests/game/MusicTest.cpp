// The music through the real screens: the menu's tune runs on across the menu screens, the
// level's tune plays in the towns, the results screens are quiet, and a player who turned the
// sound off hears nothing from the first frame of the next run. Checked through the mixer.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/ScreenElement.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class MusicTest : public test::EngineFixture {
protected:
    void open(const std::string& scene) {
        loadScene(scene);
        step(2);
    }
    void tap(const std::string& path) {
        GameObject* o = world().findPath(path);
        ASSERT_NE(o, nullptr) << path;
        const glm::vec2 c = o->GetComponent<ScreenElement>()->screenRect().centre();
        Input::queuePointer(c, true);
        Input::queuePointer(c, false);
        step(1);
    }
    // The loudest sample the device would send to the speakers over the next 0.1 s.
    int loudestSample() {
        auto* null = dynamic_cast<NullAudioDevice*>(&Audio::device());
        if (!null) return -1;
        std::vector<int16_t> out(4410 * 2);
        null->mixer().render(out.data(), 4410);
        int loudest = 0;
        for (int16_t s : out) loudest = std::max(loudest, std::abs(int(s)));
        return loudest;
    }
};

TEST_F(MusicTest, TheMenuTuneRunsOnAcrossTheMenuScreensAndTheLevelHasItsOwn) {
    open("Menu");
    ASSERT_EQ(Audio::musicName(), "MenuMusic");
    const uint32_t menuTune = Audio::musicVoice();
    EXPECT_GT(loudestSample(), 0) << "heard with the sound on";
    for (const char* screen : {"CrocSelection", "LevelSelection"}) {
        open(screen);
        EXPECT_EQ(Audio::musicVoice(), menuTune) << screen << " keeps the tune going";
    }

    tap("LevelScreen/Tiles/Level1");  // through the loading screen into the town
    step(2);
    ASSERT_EQ(world().sceneName(), "level1");
    EXPECT_EQ(Audio::musicName(), "LevelMusic");
    EXPECT_FALSE(Audio::isPlaying(menuTune));
    const uint32_t levelTune = Audio::musicVoice();
    stepSeconds(20);  // longer than the tune: it loops
    EXPECT_EQ(Audio::musicVoice(), levelTune);

    open("LevelComplete");
    EXPECT_EQ(Audio::musicName(), "") << "the results screens are quiet but for their own sounds";
    open("Menu");
    EXPECT_EQ(Audio::musicName(), "MenuMusic");
}

TEST_F(MusicTest, SoundTurnedOffInTheMenuStaysOffFromTheFirstFrameOfTheNextRun) {
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 1) << "a first run starts with sound";
    open("Menu");
    stepSeconds(3);
    tap("MenuScreen/Settings");
    stepSeconds(3.5f);
    tap("MenuScreen/SoundSet");
    ASSERT_EQ(PlayerPrefs::GetString("Sound"), "Off");
    EXPECT_EQ(loudestSample(), 0);

    restart();
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0) << "before the first frame";
    EXPECT_FLOAT_EQ(Audio::device().masterVolume(), 0);
    for (const char* screen : {"Init", "BaseScene", "Menu"}) {
        loadScene(screen);
        step(1);
        EXPECT_EQ(loudestSample(), 0) << screen;
    }
    EXPECT_EQ(Audio::musicName(), "MenuMusic") << "the tune runs, unheard";

    stepSeconds(3);
    tap("MenuScreen/Settings");
    stepSeconds(3.5f);
    tap("MenuScreen/SoundSet");
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_GT(loudestSample(), 0);
}

}  // namespace
