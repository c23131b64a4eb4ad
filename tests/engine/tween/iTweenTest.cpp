// Tweens of scene objects by named arguments: moves, scales and values in scaled time, with
// callbacks by method name, stopped when their object goes.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/iTween.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Sits on the tweened object and receives the callbacks. TweenArgs gives them as strings, so the
// names registered in Reflect have to match those strings exactly.
class Listener : public Component {
public:
    std::vector<float> values;
    int completed = 0;
    void OnValue(float v) { values.push_back(v); }
    void Done() { ++completed; }
    static void Reflect(ClassBuilder<Listener>& c) {
        c.method("OnValue", &Listener::OnValue);
        c.method("Done", &Listener::Done);
    }
};

class iTweenTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerComponent<Listener>("Listener");
        obj_ = world().createObject("Panel");
        listener_ = obj_->AddComponent<Listener>();
    }
    GameObject* obj_ = nullptr;
    Listener* listener_ = nullptr;
};

TEST_F(iTweenTest, MoveToArrivesAfterDelayPlusTimeAndCallsBackByName) {
    TweenArgs a;
    a.position = glm::vec3(3, 0, 0);
    a.time = 1;
    a.delay = 0.5f;
    a.easetype = EaseType::linear;
    a.oncomplete = "Done";
    iTween::MoveTo(obj_, a);
    step(1);  // the frame it was scheduled in
    stepSeconds(0.5f);
    EXPECT_NEAR(obj_->transform().position().x, 0, 0.06f) << "still waiting for its delay";
    stepSeconds(0.5f);
    EXPECT_NEAR(obj_->transform().position().x, 1.5f, 0.1f);
    EXPECT_EQ(listener_->completed, 0);
    // 0.05 s more than is left, so that rounding to whole frames cannot leave the move unfinished.
    stepSeconds(0.55f);
    EXPECT_FLOAT_EQ(obj_->transform().position().x, 3);
    EXPECT_EQ(listener_->completed, 1);
}

TEST_F(iTweenTest, ValueToReportsEachValueAndFreezesAtTimeScaleZero) {
    TweenArgs a;
    a.from = 0;
    a.to = 1;
    a.time = 1;
    a.easetype = EaseType::linear;
    a.onupdate = "OnValue";
    a.oncomplete = "Done";
    iTween::ValueTo(obj_, a);
    stepSeconds(0.5f);
    const size_t seen = listener_->values.size();
    // The scale is static and not part of the tween, so it is set back to 1 below before the tween
    // can go on.
    Time::timeScale = 0;
    stepSeconds(2);
    // Updates of no length can still report, so the last value is checked and not how many
    // arrived.
    EXPECT_NEAR(listener_->values.back(), 0.5f, 0.05f);
    Time::timeScale = 1;
    // Half of the motion was left, so 0.6 s completes it. The 2 s spent frozen do not count.
    stepSeconds(0.6f);
    EXPECT_GT(listener_->values.size(), seen);
    EXPECT_FLOAT_EQ(listener_->values.back(), 1);
    EXPECT_EQ(listener_->completed, 1);
}

TEST_F(iTweenTest, PingPongScaleNeverCompletesAndStopsWithItsObject) {
    TweenArgs a;
    // Added to the starting scale: x goes from 1 to 0.5 in the first 0.5 s and is back at 1 after
    // 1 s.
    a.amount = glm::vec3(-0.5f, -0.5f, 0);
    a.time = 0.5f;
    a.looptype = LoopType::pingPong;
    a.easetype = EaseType::linear;
    a.oncomplete = "Done";
    iTween::ScaleAdd(obj_, a);
    stepSeconds(0.51f);
    EXPECT_NEAR(obj_->transform().localScale().x, 0.5f, 0.05f);
    stepSeconds(0.5f);
    EXPECT_NEAR(obj_->transform().localScale().x, 1.0f, 0.05f) << "came back";
    EXPECT_EQ(listener_->completed, 0);
    EXPECT_EQ(iTween::Count(obj_), 1);
    world().destroy(obj_);
    step(2);
    EXPECT_EQ(iTween::runner().count(), 1) << "a tween of a destroyed object does nothing";
    iTween::Stop(obj_);
}

}  // namespace
