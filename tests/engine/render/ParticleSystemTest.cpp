// Particle bursts, emission over time, lifetimes, freezing at time scale 0, and what the
// render system hands the device.
#include <gtest/gtest.h>

#include "RecordingDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

// Each test gets a RecordingDevice in the render system and one camera at z = -10, so a step()
// both moves the particles and leaves the numbers it drew in device_.
class ParticleSystemTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Has to follow the base SetUp, because install() reaches the device through
        // RenderSystem::current(). The render system owns the device; device_ is only a borrowed
        // pointer.
        device_ = test::RecordingDevice::install();
        GameObject* cam = world().createObject("cam");
        cam->transform().setPosition({0, 0, -10});
        camera_ = cam->AddComponent<Camera>();
    }
    void TearDown() override {
        // The time scale is static and outlives the test, so a test that froze time would
        // otherwise freeze the next one too.
        Time::timeScale = 1;
        EngineFixture::TearDown();
    }

    // A system at (1, 2, 3) with a burst of 30 and a lifetime of 1 s. The fields are set after
    // AddComponent, which works because the system starts in the first step() and not here.
    ParticleSystem* system(bool playOnAwake = true) {
        GameObject* o = world().createObject("sparks");
        o->transform().setPosition({1, 2, 3});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->startLifetime = 1;
        ps->burstCount = 30;
        return ps;
    }

    test::RecordingDevice* device_ = nullptr;
    Camera* camera_ = nullptr;
};

TEST_F(ParticleSystemTest, BurstLivesForItsLifetimeThenStops) {
    ParticleSystem* ps = system();
    step();  // starts and bursts
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_TRUE(ps->isPlaying());
    // beginFrame empties particleCounts, so it holds the last frame's draws only: one system seen
    // by one camera is one entry of 30.
    ASSERT_EQ(device_->particleCounts.size(), 1u);
    EXPECT_EQ(device_->particleCounts[0], 30u);
    EXPECT_EQ(device_->stats().particles, 30);

    step(50, 0.01f);  // 0.5 s: all still alive
    EXPECT_EQ(ps->particleCount(), 30);
    // 0.5 s + 0.6 s = 1.1 s, past the lifetime of 1 s.
    step(60, 0.01f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(device_->particleCounts.empty());  // nothing to draw, no draw call
}

TEST_F(ParticleSystemTest, ParticlesFadeShrinkAndFall) {
    ParticleSystem* ps = system();
    ps->spread = 0;  // straight up
    ps->startSpeed = 10;
    ps->startSize = 1;
    ps->endSize = 0;
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {0, 0, 1, 0};
    // A very short first step makes the burst while its particles are still practically at their
    // starting point (1, 2, 3).
    step(1, 0.001f);
    const Particle first = ps->particles().at(0);
    EXPECT_NEAR(first.position.x, 1, 1e-3f);
    EXPECT_NEAR(first.position.z, 3, 1e-3f);
    // 50 steps of 0.01 s are half of the 1 s lifetime, so size goes 1 to 0.5, red 1 to 0.5 and
    // alpha 1 to 0.5. The 0.02 tolerance leaves room for a frame of 0.01 s either way.
    step(50, 0.01f);  // half-way through life
    const Particle mid = ps->particles().at(0);
    EXPECT_NEAR(mid.size, 0.5f, 0.02f);
    EXPECT_NEAR(mid.colour.r, 0.5f, 0.02f);
    EXPECT_NEAR(mid.colour.a, 0.5f, 0.02f);
    // y = 2 + 10 t - g t^2 / 2 at t = 0.5 s.
    EXPECT_NEAR(mid.position.y, 2 + 5 - 9.81f * 0.125f, 0.1f);
    EXPECT_NEAR(mid.position.x, 1, 1e-3f);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesEverything) {
    ParticleSystem* ps = system();
    ps->rateOverTime = 100;
    step();
    // A copy, so the later comparison is with the positions before the freeze and not with the
    // live list.
    const std::vector<Particle> before = ps->particles();
    Time::timeScale = 0;
    // With a rate of 100, any time that leaked through these 120 frames would show as extra
    // particles or moved ones.
    step(120);
    EXPECT_EQ(ps->particleCount(), static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ps->particles()[i].position, before[i].position);
    EXPECT_EQ(device_->stats().particles, static_cast<int>(before.size()));  // still drawn while frozen
    Time::timeScale = 1;
    step(150);  // one second of emission left, then the last ones live out their second
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, EmissionOverTimeAndLooping) {
    struct Case {
        const char* what;
        float rate;
        bool loop;
        int burst;
        float seconds;
        int expected;
    };
    // Lifetime 10 s so nothing dies while counting; duration 1 s.
    const Case cases[] = {
        {"rate only for the duration", 20, false, 0, 3.0f, 20},
        {"burst plus rate", 10, false, 5, 2.0f, 15},
        {"looping bursts every cycle", 0, true, 4, 2.5f, 12},
    };
    for (const Case& c : cases) {
        // Not played on awake, so the duration, rate and burst are all in place before Play()
        // starts the clock.
        ParticleSystem* ps = system(false);
        ps->startLifetime = 10;
        ps->duration = 1;
        ps->rateOverTime = c.rate;
        ps->loop = c.loop;
        ps->burstCount = c.burst;
        ps->Play();
        // Adding 0.5 rounds to the nearest whole step: 2.5 s gives 250. The looping case then
        // bursts at 0, 1 and 2 s, 3 x 4 = 12, while 5 + 10 x 1 s gives the 15 of the case before
        // it.
        step(static_cast<int>(c.seconds * 100 + 0.5f), 0.01f);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
        // All cases run past the 1 s duration, so only a looping system is still emitting.
        EXPECT_EQ(ps->isEmitting(), c.loop) << c.what;
        world().destroy(ps->gameObject());
        step();
    }
}

TEST_F(ParticleSystemTest, StopKeepsLiveParticlesClearRemovesThem) {
    ParticleSystem* ps = system();
    ps->rateOverTime = 50;
    ps->loop = true;
    step();
    ps->Stop();
    const int count = ps->particleCount();
    // 0.1 s at a rate of 50 would add 5 particles if Stop() had not ended emission, and is too
    // short for any to die.
    step(10, 0.01f);
    EXPECT_EQ(ps->particleCount(), count);
    EXPECT_TRUE(ps->isPlaying());
    // Emit() adds its particles at once, without a step and even though the system is stopped.
    ps->Emit(7);
    EXPECT_EQ(ps->particleCount(), count + 7);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, CameraMaskAndInactiveObjectsHideParticles) {
    ParticleSystem* ps = system();
    ps->gameObject()->layer = 4;
    step();
    EXPECT_EQ(device_->stats().particles, 30);
    // Every layer but 4, the one the system was put on.
    camera_->cullingMask = ~(1 << 4);
    step();
    EXPECT_EQ(device_->stats().particles, 0);
    // -1 sets all the bits again, so the zero below can only come from the inactive object.
    camera_->cullingMask = -1;
    ps->gameObject()->SetActive(false);
    step();
    EXPECT_EQ(device_->stats().particles, 0);
}

}  // namespace
