// Tween timing, loop modes, start capture, stopping and callbacks that change the runner.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenRunner.h"

namespace eng {
namespace {

// Collects what a tween reports.
struct Trace {
    // One entry per onUpdate call, in call order, so the size also tells how many updates reported
    // a value.
    std::vector<float> values;
    int starts = 0;
    int completes = 0;

    // The callbacks hold a pointer to this Trace, so it has to stay in place and alive for as long
    // as a runner may still update the tween. Linear easing makes each expected value simply the
    // start plus the elapsed share of the distance.
    TweenSpec<float> tweenSpec(float from, float to, float time, LoopType loop = LoopType::none) {
        TweenSpec<float> s;
        // The start is a function, not a number, because the runner asks for it when the tween
        // starts and not when it is added.
        s.from = [from] { return from; };
        s.to = to;
        s.time = time;
        s.ease = EaseType::linear;
        s.loop = loop;
        s.onStart = [this] { ++starts; };
        s.onUpdate = [this](const float& v) { values.push_back(v); };
        s.onComplete = [this] { ++completes; };
        return s;
    }
};

// A tween added just before this call spends no time in the first update, so n updates carry it n
// - 1 steps: three updates of 0.25 s bring it to 0.5 s.
void run(TweenRunner& runner, int updates, float dt) {
    for (int i = 0; i < updates; ++i) runner.update(dt);
}

// The first update reports the start value 0 whatever its length; the second spends 0.25 s of 1 s
// and reports 2.5.
TEST(TweenRunner, FirstUpdateStartsTheTweenWithoutSpendingTime) {
    TweenRunner runner;
    Trace trace;
    const TweenId id = runner.add(trace.tweenSpec(0, 10, 1));
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(runner.isActive(id));
    EXPECT_TRUE(trace.values.empty());
    runner.update(0.25f);  // the frame the tween was added in
    runner.update(0.25f);
    EXPECT_EQ(trace.values, (std::vector<float>{0, 2.5f}));
    EXPECT_EQ(trace.starts, 1);
}

struct LoopCase {
    LoopType loop;
    std::vector<float> values;  // from 0 to 10 in 1 s, updates of 0.25 s
    int completes;
    bool activeAfter;
};

// Shows what each mode does at the end of a pass. At exactly 1 s, loop already reports the start
// of the next pass (0), while pingPong reports the end value (10) and turns back.
TEST(TweenRunner, LoopModes) {
    const LoopCase cases[] = {
        {LoopType::none, {0, 2.5f, 5, 7.5f, 10}, 1, false},
        {LoopType::loop, {0, 2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 0, 2.5f, 5}, 0, true},
        {LoopType::pingPong, {0, 2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5}, 0, true},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(std::string(loopTypeName(c.loop)));
        TweenRunner runner;
        Trace trace;
        const TweenId id = runner.add(trace.tweenSpec(0, 10, 1, c.loop));
        // Eleven updates make ten steps, 2.5 s or two and a half passes, which is why both looping
        // modes end on 5. The plain tween is finished after five updates and reports nothing in
        // the other six.
        run(runner, 11, 0.25f);
        EXPECT_EQ(trace.values, c.values);
        EXPECT_EQ(trace.completes, c.completes);
        // Later passes of a looping tween do not call onStart again.
        EXPECT_EQ(trace.starts, 1);
        EXPECT_EQ(runner.isActive(id), c.activeAfter);
        EXPECT_EQ(runner.count(), c.activeAfter ? 1 : 0);
    }
}

// Two delays against the same frame times: one runs out exactly on an update, the other between
// two updates.
TEST(TweenRunner, DelayHoldsTheStartAndItsRemainderCounts) {
    TweenRunner runner;
    Trace held;
    Trace mid;
    TweenSpec<float> a = held.tweenSpec(0, 10, 1);
    a.delay = 0.5f;
    TweenSpec<float> b = mid.tweenSpec(0, 10, 1);
    b.delay = 0.1f;
    runner.add(a);
    runner.add(b);
    run(runner, 3, 0.25f);  // 0.5 s after the add
    // The third update uses up the delay with nothing left over, so the tween starts there and its
    // one value is the start value. Nothing is reported while the delay runs.
    EXPECT_EQ(held.values, (std::vector<float>{0}));
    EXPECT_EQ(held.starts, 1);
    // Started 0.1 s in, so 0.15 s of the second update already counts.
    ASSERT_EQ(mid.values.size(), 2u);
    EXPECT_NEAR(mid.values[0], 1.5f, 1e-5f);
    // 0.5 s since the add minus the 0.1 s delay leaves 0.4 s of motion, hence 4.
    EXPECT_NEAR(mid.values[1], 4.0f, 1e-5f);
}

// The delay ends in the second update of the run below. The start is read there as 7, so the
// relative end becomes 7 + 2 = 9 and not 1 + 2 = 3.
TEST(TweenRunner, StartValueIsReadWhenTheDelayEnds) {
    TweenRunner runner;
    float position = 1;
    std::vector<float> seen;
    TweenSpec<float> s;
    s.from = [&position] { return position; };
    s.to = 2;  // relative: two units further than wherever it starts
    s.relative = true;
    s.time = 1;
    s.delay = 0.5f;
    s.ease = EaseType::linear;
    // Writes back to the variable that the start is read from. The start must therefore be read
    // just once, or the relative motion would add up on itself with each update.
    s.onUpdate = [&](const float& v) {
        position = v;
        seen.push_back(v);
    };
    const TweenId id = runner.add(s);
    runner.update(0.25f);
    position = 7;  // the layout moved the element before the motion began
    run(runner, 6, 0.25f);
    // find gives null once the tween has completed, and the cast keeps it null.
    const auto* tween = static_cast<const ValueTween<float>*>(runner.find(id));
    EXPECT_EQ(tween, nullptr);  // completed
    EXPECT_EQ(seen, (std::vector<float>{7, 7.5f, 8, 8.5f, 9}));
}

// The last value is compared for equality, so the tween has to report the target itself: start
// plus difference, worked out in floats, could miss 0.7 by a rounding error. The z component has
// equal ends and must stay at 5 throughout.
TEST(TweenRunner, VectorValuesEaseEveryComponentAndLandExactly) {
    TweenRunner runner;
    std::vector<glm::vec3> seen;
    TweenSpec<glm::vec3> s;
    s.from = [] { return glm::vec3(0.1f, -2, 5); };
    s.to = glm::vec3(0.7f, 2, 5);
    s.time = 0.5f;
    s.ease = EaseType::easeInQuad;
    s.onUpdate = [&](const glm::vec3& v) { seen.push_back(v); };
    const TweenId id = runner.add(s);
    runner.update(0.25f);
    // The cast is unchecked, so its type has to match the type of the added spec. The pointer is
    // used before the next run, which completes the tween and removes it from the runner.
    const auto* tween = static_cast<const ValueTween<glm::vec3>*>(runner.find(id));
    ASSERT_NE(tween, nullptr);
    // Start and end are both settled by the first update.
    EXPECT_EQ(tween->startValue(), glm::vec3(0.1f, -2, 5));
    EXPECT_EQ(tween->endValue(), glm::vec3(0.7f, 2, 5));
    run(runner, 2, 0.25f);
    ASSERT_EQ(seen.size(), 3u);
    // Half way in time is a quarter of the way for easeInQuad.
    EXPECT_NEAR(seen[1].x, 0.25f, 1e-6f);
    // -2 plus a quarter of the distance 4 is -1.
    EXPECT_NEAR(seen[1].y, -1, 1e-6f);
    EXPECT_EQ(seen[1].z, 5);
    EXPECT_EQ(seen[2], glm::vec3(0.7f, 2, 5));
}

// Curves may leave the range between the two ends: spring is at about 6.2 half way from 2 to 6,
// and punch dips just below 2. Punch also finishes on the start value, so the last value is not
// the target for every curve.
TEST(TweenRunner, CurvesShapeTheValuesAndPunchSettlesOnTheStart) {
    const struct {
        EaseType ease;
        float half;  // value half way from 2 to 6
        float last;
    } rows[] = {
        {EaseType::easeOutBounce, 2 + 4 * 0.765625f, 6},
        {EaseType::spring, 2 + 4 * 1.0510158f, 6},
        {EaseType::easeInOutBack, 4, 6},
        {EaseType::punch, 2 + 4 * -0.0270632939f, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(easeTypeName(row.ease)));
        TweenRunner runner;
        Trace trace;
        TweenSpec<float> s = trace.tweenSpec(2, 6, 1);
        s.ease = row.ease;
        runner.add(s);
        // The updates are the start, the half way point, the end, and one more that must report
        // nothing. Steps of 0.5 s are exact in floats, so the second value falls right on the
        // half.
        run(runner, 4, 0.5f);
        EXPECT_EQ(trace.values.size(), 3u);
        EXPECT_NEAR(trace.values[1], row.half, 1e-5f);
        EXPECT_EQ(trace.values.back(), row.last);
        EXPECT_EQ(trace.completes, 1);
    }
}

// With no duration there is no fraction of time to work out. The end value is the single one
// reported, the start value 3 is skipped, and the later updates do not complete the tween again.
TEST(TweenRunner, ZeroTimeJumpsToTheEndAndCompletesOnce) {
    TweenRunner runner;
    Trace trace;
    runner.add(trace.tweenSpec(3, 4, 0));
    run(runner, 3, 0.25f);
    EXPECT_EQ(trace.values, (std::vector<float>{4}));
    EXPECT_EQ(trace.completes, 1);
}

TEST(TweenRunner, MotionsEndOnTheFrameTheyAreDue) {
    // Frame times summed in floats fall short of or overshoot round totals; neither may cost a
    // frame. The tween is added in frame 0.
    const struct {
        float time, delay, dt;
        // Delay plus time, divided by the frame time: (0.1 + 1.9) * 60 = 120, and (0.2 + 0.1) /
        // 0.02 = 15. Frame 0 spends no time, so frame n stands at n frame times.
        int lastFrame;
    } rows[] = {
        {1.9f, 0.1f, 1.0f / 60, 120},  // a menu panel motion at 60 frames per second
        {0.1f, 0.2f, 0.02f, 15},       // a results-screen motion at 50 frames per second
        {0.1f, 0, 0.02f, 5},
        {1, 0, 0.1f, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        TweenRunner runner;
        Trace trace;
        TweenSpec<float> s = trace.tweenSpec(0, 1, row.time);
        s.delay = row.delay;
        runner.add(s);
        int frame = 0;
        // The limit of 500 keeps the test from hanging should a tween not complete. The counter
        // moves on once more after the completing update, hence the frame - 1 below.
        for (; frame <= 500 && trace.completes == 0; ++frame) runner.update(row.dt);
        EXPECT_EQ(frame - 1, row.lastFrame);
        EXPECT_EQ(trace.values.back(), 1);
    }
}

// Updates without time still report the current value, so the four of them give four zeros.
TEST(TweenRunner, ZeroFrameTimeStartsButDoesNotAdvance) {
    TweenRunner runner;
    Trace trace;
    runner.add(trace.tweenSpec(0, 10, 1));
    run(runner, 3, 0);
    // A negative step counts as no time: it neither rewinds the tween nor ends it.
    runner.update(-1);
    EXPECT_EQ(trace.values, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(trace.completes, 0);
}

TEST(TweenRunner, CompletionMayChainTheNextTween) {
    TweenRunner runner;
    Trace first;
    Trace second;
    TweenSpec<float> a = first.tweenSpec(0, 1, 0.5f);
    // Replaces the callback that tweenSpec set, so it has to do the counting itself.
    a.onComplete = [&] {
        ++first.completes;
        EXPECT_EQ(runner.count(), 0);  // a completed tween is gone before its callback
        // Adding from inside update is allowed. Such a tween does not get the free first update of
        // one added between updates, so the chain loses no frame.
        runner.add(second.tweenSpec(10, 20, 0.5f));
    };
    runner.add(a);
    run(runner, 3, 0.25f);  // first ends at 0.5 s
    EXPECT_EQ(first.completes, 1);
    EXPECT_TRUE(second.values.empty());  // added during the pass: joins at the next update
    run(runner, 2, 0.25f);
    // It was added at 0.5 s, so the next update already counts a full step.
    EXPECT_EQ(second.values, (std::vector<float>{15, 20}));
    EXPECT_EQ(second.completes, 1);
}

TEST(TweenRunner, CallbacksMayStopTweensOfTheSamePass) {
    TweenRunner runner;
    Trace self;
    Trace later;
    int owner = 0;
    // The callback below captures this by reference, because the id is not known until the second
    // tween has been added. It is filled in before the first update runs.
    TweenId laterId = 0;
    TweenSpec<float> a = self.tweenSpec(0, 1, 1);
    // The owner is just an address to match against; the runner tests use plain ints for it.
    a.owner = &owner;
    a.onUpdate = [&](const float& v) {
        self.values.push_back(v);
        if (v >= 0.5f) {
            // The count is 1 because the other tween has no owner. The running tween may stop
            // itself here, and it then neither reports nor completes.
            EXPECT_EQ(runner.stopAll(&owner), 1);  // itself
            EXPECT_TRUE(runner.stop(laterId));     // a tween further down the list
        }
    };
    runner.add(a);
    laterId = runner.add(later.tweenSpec(0, 1, 1));
    run(runner, 3, 0.25f);
    // Three more updates, enough to reach 1 s if the stops had not held.
    run(runner, 3, 0.25f);
    EXPECT_EQ(self.values, (std::vector<float>{0, 0.25f, 0.5f}));
    EXPECT_EQ(self.completes, 0);
    EXPECT_EQ(later.values, (std::vector<float>{0, 0.25f}));  // not updated in the stopping pass
    EXPECT_EQ(runner.count(), 0);
}

// Each outer update must report one value. If the inner call did advance the tween, it would call
// this callback again and the values would run ahead of the three updates.
TEST(TweenRunner, NestedUpdateFromACallbackIsIgnored) {
    TweenRunner runner;
    Trace trace;
    TweenSpec<float> s = trace.tweenSpec(0, 1, 1);
    s.onUpdate = [&](const float& v) {
        trace.values.push_back(v);
        runner.update(0.25f);
    };
    runner.add(s);
    run(runner, 3, 0.25f);
    EXPECT_EQ(trace.values, (std::vector<float>{0, 0.25f, 0.5f}));
}

TEST(TweenRunner, StopAllStopsOneOwnerOnly) {
    TweenRunner runner;
    int panel = 0;
    int other = 0;
    Trace a, b, c;
    TweenSpec<float> sa = a.tweenSpec(0, 1, 1);
    sa.owner = &panel;
    TweenSpec<float> sb = b.tweenSpec(0, 1, 1);
    sb.owner = &panel;
    sb.delay = 5;  // still waiting: stopped all the same
    TweenSpec<float> sc = c.tweenSpec(0, 1, 1);
    sc.owner = &other;
    runner.add(sa);
    runner.add(sb);
    runner.add(sc);
    runner.update(0.25f);
    // A tween still in its delay is counted like a running one.
    EXPECT_EQ(runner.count(&panel), 2);
    // Null is not a wildcard: three tweens are active and none of them matches.
    EXPECT_EQ(runner.stopAll(nullptr), 0);
    EXPECT_EQ(runner.stopAll(&panel), 2);
    EXPECT_EQ(runner.stopAll(&panel), 0);
    // With the update above this makes five, or 1 s of motion, just enough for the other owner's
    // tween to complete.
    run(runner, 4, 0.25f);
    EXPECT_EQ(a.values, (std::vector<float>{0}));
    EXPECT_EQ(a.completes + b.completes, 0);
    EXPECT_TRUE(b.values.empty());
    EXPECT_EQ(c.completes, 1);
}

// Target and kind have to match together for stop, while stopTarget goes by target alone. The
// runner is not updated here, so the specs need no values or callbacks.
TEST(TweenRunner, StopByTargetAndKind) {
    TweenRunner runner;
    int button = 0;
    int title = 0;
    const struct {
        const void* target;
        TweenKind kind;
        // Holds for the first stop call; the later stopTarget also takes the scale tween.
        bool survives;
    } rows[] = {
        {&button, TweenKind::move, false},
        {&button, TweenKind::move, false},
        {&button, TweenKind::scale, true},
        {&title, TweenKind::move, true},
    };
    std::vector<TweenId> ids;
    for (const auto& row : rows) {
        TweenSpec<float> s;
        s.target = row.target;
        s.kind = row.kind;
        ids.push_back(runner.add(s));
    }
    EXPECT_EQ(runner.count(&button, TweenKind::move), 2);
    EXPECT_EQ(runner.stop(&button, TweenKind::move), 2);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(runner.isActive(ids[i]), rows[i].survives) << i;
    EXPECT_EQ(runner.stopTarget(&button), 1);
    EXPECT_EQ(runner.stop(nullptr, TweenKind::move), 0);
    EXPECT_EQ(runner.count(), 1);
}

// The newcomer waits 0.5 s, so it starts in the third update and completes in the seventh. The old
// tween takes 3 s and is still unfinished after the nine updates, which stand at 2 s; being
// replaced does not count as completing.
TEST(TweenRunner, ReplacingTweenTakesOverWhenItStarts) {
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing" : "side by side");
        TweenRunner runner;
        int element = 0;
        Trace out, in;
        TweenSpec<float> leave = out.tweenSpec(0, 10, 3);
        leave.target = &element;
        leave.kind = TweenKind::move;
        TweenSpec<float> arrive = in.tweenSpec(10, 0, 1);
        arrive.target = &element;
        arrive.kind = TweenKind::move;
        arrive.delay = 0.5f;
        arrive.replaceRunning = replace;
        runner.add(leave);
        runner.add(arrive);
        run(runner, 2, 0.25f);
        EXPECT_EQ(out.values.size(), 2u);  // the newcomer is still in its delay
        run(runner, 7, 0.25f);
        // The old motion still moves in the update the newcomer starts in (it comes first).
        EXPECT_EQ(out.values.size(), replace ? 3u : 9u);
        // After 2 s the newcomer is done in both cases, so what is left is the old tween, if it
        // was not replaced.
        EXPECT_EQ(runner.count(&element, TweenKind::move), replace ? 0 : 1);
        EXPECT_EQ(out.completes, 0);
        EXPECT_EQ(in.completes, 1);
    }
}

// Clearing comes before the first update, so even the tween with no duration, due at once, must
// not start, report or complete.
TEST(TweenRunner, ClearDropsEverythingSilently) {
    TweenRunner runner;
    Trace trace;
    runner.add(trace.tweenSpec(0, 1, 0));
    runner.add(trace.tweenSpec(0, 1, 1, LoopType::loop));
    runner.clear();
    run(runner, 2, 0.25f);
    EXPECT_EQ(runner.count(), 0);
    EXPECT_TRUE(trace.values.empty());
    EXPECT_EQ(trace.starts + trace.completes, 0);
}

}  // namespace
}  // namespace eng
