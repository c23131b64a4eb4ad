// Enter/stay/exit bookkeeping between steps, its ordering and silent forgetting.
#include <gtest/gtest.h>

#include "engine/physics/ContactTracker.h"

namespace eng {
namespace {

using K = ContactKind;

std::vector<K> kinds(const std::vector<TrackedContact>& events) {
    std::vector<K> out;
    // Order is kept, so a comparison with an expected list checks event order as well as the
    // kinds.
    for (const TrackedContact& e : events) out.push_back(e.kind);
    return out;
}

TEST(ContactTracker, PairGoesThroughEnterStayExit) {
    ContactTracker t;
    ShapeKey a{1, 1}, b{2, 2};
    // The last, empty list checks that the exit comes once and the pair is then gone.
    std::vector<std::vector<K>> expected = {
        {K::CollisionEnter}, {K::CollisionStay}, {K::CollisionStay}, {K::CollisionExit}, {}};
    std::vector<bool> touching = {true, true, true, false, false};
    for (size_t i = 0; i < touching.size(); ++i) {
        t.beginStep();
        // The point changes with every step, so the pair has to be recognised by its two keys
        // alone.
        if (touching[i]) t.touch(b, a, false, glm::vec3(float(i)), {0, 1, 0}, -0.01f);
        EXPECT_EQ(kinds(t.endStep()), expected[i]) << "step " << i;
    }
}

TEST(ContactTracker, OrdersPairsAndSwapsNormalsToTheLowerKeyFirst) {
    ContactTracker t;
    t.beginStep();
    // Touched first but expected second, because body 1 sorts before body 3. The keys arrive high
    // to low, so the normal (0, 1, 0) comes back as (0, -1, 0).
    t.touch({5, 1}, {3, 1}, true, glm::vec3(0), {0, 1, 0}, 0.0f);
    t.touch({1, 1}, {2, 1}, false, glm::vec3(0), {1, 0, 0}, 0.0f);
    // The same pair twice: the deeper point wins.
    t.touch({2, 1}, {1, 1}, false, glm::vec3(7), {-1, 0, 0}, -0.5f);
    const auto& events = t.endStep();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].key.a.body, 1u);
    EXPECT_EQ(events[0].key.b.body, 2u);
    // Depth -0.5 beats 0, so point 7 replaces point 0.
    EXPECT_EQ(events[0].point, glm::vec3(7));
    EXPECT_EQ(events[0].normal, glm::vec3(1, 0, 0));
    EXPECT_EQ(events[1].kind, K::TriggerEnter);
    EXPECT_EQ(events[1].key.a.body, 3u);
    EXPECT_EQ(events[1].normal, glm::vec3(0, -1, 0));
}

TEST(ContactTracker, ForgottenPairsLeaveWithoutExit) {
    ContactTracker t;
    t.beginStep();
    t.touch({1, 1}, {2, 2}, false, glm::vec3(0), {0, 1, 0}, 0.0f);
    t.touch({1, 1}, {3, 3}, false, glm::vec3(0), {0, 1, 0}, 0.0f);
    t.touch({4, 4}, {3, 5}, true, glm::vec3(0), {0, 1, 0}, 0.0f);
    t.endStep();
    // Body 2 takes the first pair with it and shape {3, 5} the third. The pair {1, 1}-{3, 3}
    // survives, since it uses another shape of body 3.
    t.forgetBody(2);
    t.forgetShape({3, 5});
    EXPECT_EQ(t.pairCount(), 1u);
    t.beginStep();
    EXPECT_EQ(kinds(t.endStep()), std::vector<K>{K::CollisionExit});
}

}  // namespace
}  // namespace eng
