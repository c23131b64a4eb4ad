// The application's pause: lost focus and holds (a full-screen advert, a modal native page)
// pause the game once, the pause signal reaches every component once per change, game time
// and everything counted by it stand still, sounds are paused, and the overlays that hold the
// game keep running on real time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/tween/iTween.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Holds the running game in different ways and compares two probe components: one counts its
// frames, fixed steps, coroutine steps and delayed calls and records pause signals, the other asks
// to keep running through a pause. SetUp adds both to the world and runs one frame, so counters do
// not start at zero in a test. The tests then change the pause through Application, by lost focus
// or by a named hold, advance time with step() at 60 frames a second, and check what moved. The
// pause state is static, so TearDown clears it before the engine fixture goes.
class GamePart : public Component {
public:
    int updates = 0, lateUpdates = 0, fixedUpdates = 0, hits = 0, routineSteps = 0;
    float gameTime = 0, unscaledTime = 0;
    std::vector<bool> pauses;
    void Update() override {
        ++updates;
        gameTime += Time::deltaTime;
        unscaledTime += Time::unscaledDeltaTime;
    }
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void Hit() { ++hits; }
    Routine everyFrame() {
        for (;;) {
            co_await NextFrame{};
            ++routineSteps;
        }
    }
    static void Reflect(ClassBuilder<GamePart>& c) { c.method("Hit", &GamePart::Hit); }
};

// Returning true from runsWhilePaused() is what keeps Update and LateUpdate coming while the game
// is held. The time shown is summed from realDeltaTime, because game time stands still during a
// hold.
class HoldingOverlay : public Component {
public:
    int updates = 0, lateUpdates = 0;
    float shownFor = 0;
    void Update() override {
        ++updates;
        shownFor += Time::realDeltaTime;
    }
    void LateUpdate() override { ++lateUpdates; }
    bool runsWhilePaused() const override { return true; }
    static void Reflect(ClassBuilder<HoldingOverlay>&) {}
};

class PauseHoldTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<GamePart>("GamePart");
        registerComponent<HoldingOverlay>("HoldingOverlay");
        game_ = world().createObject("Game")->AddComponent<GamePart>();
        overlay_ = world().createObject("Overlay")->AddComponent<HoldingOverlay>();
        // This frame counts in every total below: it is the 1 in the 1 + 6 + 30 = 37 frames that
        // the game's clock is checked against.
        step(1);
    }
    void TearDown() override {
        // A hold left behind by a test that stopped early would otherwise keep the next test's
        // game paused.
        Application::resetPause();
        EngineFixture::TearDown();
    }
    GamePart* game_ = nullptr;
    HoldingOverlay* overlay_ = nullptr;
};

TEST_F(PauseHoldTest, PauseSignalOncePerChangeWhateverHoldsTheGame) {
    struct Step {
        const char* what;
        std::function<void()> change;
        bool paused;
    };
    // The order matters. "ads" is set twice but released once, so holds go by name and are not
    // counted. When focus returns, "native page" is still set, and the game stays paused until
    // that last reason goes.
    const std::vector<Step> steps = {
        {"an advert holds", [] { Application::setPauseHold("ads", true); }, true},
        {"the same hold again", [] { Application::setPauseHold("ads", true); }, true},
        {"a native page holds too", [] { Application::setPauseHold("native page", true); }, true},
        {"the window loses focus", [] { Application::setPaused(true); }, true},
        {"the advert closes", [] { Application::setPauseHold("ads", false); }, true},
        {"focus comes back", [] { Application::setPaused(false); }, true},
        {"the page closes", [] { Application::setPauseHold("native page", false); }, false},
        {"a hold never set is released", [] { Application::setPauseHold("other", false); }, false},
        {"focus lost alone", [] { Application::setPaused(true); }, true},
        {"focus back", [] { Application::setPaused(false); }, false},
    };
    // Grows only when the paused state flips, so the ten steps end with just true, false, true,
    // false.
    std::vector<bool> expected;
    bool was = false;
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(Application::isPaused(), s.paused) << s.what;
        if (s.paused != was) expected.push_back(s.paused);
        was = s.paused;
        // The whole history is compared after each change, so a missing or repeated signal fails
        // at the step that caused it. No frame runs in between: the signal has to arrive within
        // the call itself.
        EXPECT_EQ(game_->pauses, expected) << s.what;
    }
    EXPECT_FALSE(Application::isHeld());
}

TEST_F(PauseHoldTest, GameStandsStillWhileHeldAndGoesOnWhenReleased) {
    // Half a second is 30 frames. Only 6 run before the hold, so the call is still pending when
    // the game stops and falls due within the 30 frames after release.
    game_->Invoke("Hit", 0.5f);
    game_->StartCoroutine(game_->everyFrame());
    GameObject* moving = world().createObject("Moving");
    TweenArgs move;
    move.position = glm::vec3(10, 0, 0);
    move.time = 2;
    move.easetype = EaseType::linear;
    iTween::MoveTo(moving, move);
    // A tenth of a second into a two-second tween, so the object is on its way and any movement
    // during the hold would show.
    step(6);
    const int fixedBefore = game_->fixedUpdates, updatesBefore = game_->updates, stepsBefore = game_->routineSteps;
    const float timeBefore = Time::time, xBefore = moving->transform().position().x;
    // One number serves for both overlay counters, since Update and LateUpdate each run once a
    // frame.
    const int overlayBefore = overlay_->updates;

    Application::setPauseHold("ads", true);
    step(600);  // ten seconds
    EXPECT_EQ(Time::time, timeBefore);
    EXPECT_EQ(game_->fixedUpdates, fixedBefore);
    EXPECT_EQ(game_->updates, updatesBefore);
    EXPECT_EQ(game_->routineSteps, stepsBefore);
    EXPECT_EQ(game_->hits, 0) << "the delayed call waits";
    EXPECT_FLOAT_EQ(moving->transform().position().x, xBefore) << "tweens stand still";
    EXPECT_EQ(overlay_->updates, overlayBefore + 600);
    EXPECT_EQ(overlay_->lateUpdates, overlayBefore + 600);
    // The frames before the hold are taken off first: 7 / 60 s of the total, which leaves 600 / 60
    // = 10 s. The tolerance covers the rounding of some 600 float additions.
    EXPECT_NEAR(overlay_->shownFor - overlayBefore / 60.0f, 10.0f, 1e-3) << "the overlay counts real time";

    Application::setPauseHold("ads", false);
    step(30);
    EXPECT_EQ(game_->hits, 1);
    EXPECT_GT(game_->fixedUpdates, fixedBefore);
    EXPECT_EQ(game_->routineSteps, stepsBefore + 30);
    // 1 frame in SetUp, 6 before the hold and 30 after make 37. A catch-up delta on the first
    // frame after release would push the sum above this.
    EXPECT_NEAR(game_->gameTime, 37 / 60.0f, 1e-4) << "the game's own clock lost nothing and gained nothing";
    EXPECT_NEAR(game_->unscaledTime, 37 / 60.0f, 1e-4);
    EXPECT_GT(moving->transform().position().x, xBefore);
}

TEST_F(PauseHoldTest, SoundsArePausedAndGoOnFromWhereTheyWere) {
    auto& device = static_cast<NullAudioDevice&>(Audio::device());
    auto clip = std::make_shared<SoundClip>();
    clip->sampleRate = 44100;
    clip->samples.assign(44100, 9000);  // one second, mono
    const uint32_t voice = device.play(clip, 1, false);
    ASSERT_NE(voice, 0u);
    // Half of the one-second clip is played, so the 120 held frames would run well past its end if
    // the voice kept moving.
    step(30);
    const double at = device.mixer().voices().front().position;
    Application::setPauseHold("ads", true);
    step(120);
    EXPECT_TRUE(Audio::isPlaying(voice)) << "two seconds on, a one-second sound is still held";
    EXPECT_EQ(device.mixer().voices().front().position, at);
    // Filled with ones so that zeros prove render() wrote silence and did not just leave the
    // buffer alone.
    std::vector<int16_t> out(2 * 64, 1);
    device.mixer().render(out.data(), 64);
    EXPECT_EQ(out, std::vector<int16_t>(2 * 64, 0)) << "nothing is heard";
    Application::setPauseHold("ads", false);
    // Only a tenth of a second, so the voice still has clip left and is there to be read.
    step(6);
    EXPECT_GT(device.mixer().voices().front().position, at);
}

TEST_F(PauseHoldTest, ResetLeavesAFreshRunUnpaused) {
    Application::setPauseHold("ads", true);
    Application::setPaused(true);
    // Both reasons for a pause are active here, a hold and lost focus, and the reset has to clear
    // both as well as the paused audio.
    Registry::instance().resetStatics();
    EXPECT_FALSE(Application::isPaused());
    EXPECT_FALSE(Application::isHeld());
    EXPECT_FALSE(Audio::paused());
    const int before = game_->updates;
    step(1);
    EXPECT_EQ(game_->updates, before + 1);
}

}  // namespace
