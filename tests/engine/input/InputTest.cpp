// Keys held versus pressed, the arrow keys feeding the virtual axes, and touches.
#include <gtest/gtest.h>

#include "engine/input/FingerIds.h"
#include "engine/input/Input.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class InputTest : public test::EngineFixture {};

TEST_F(InputTest, PressedOnlyInTheFirstFrameHeldUntilReleased) {
    Input::queueKey("Space", true);
    // Queued events take effect only here, so each queue call needs a beginFrame before the state
    // is asked for.
    Input::beginFrame(0.016f);
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKey("Space"));
    Input::beginFrame(0.016f);
    EXPECT_FALSE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKey("Space"));
    Input::queueKey("Space", false);
    Input::beginFrame(0.016f);
    EXPECT_FALSE(Input::GetKey("Space"));
    EXPECT_TRUE(Input::GetKeyUp("Space"));
}

// Down and up arrive in the same frame. The press must still be reported once, although the key
// already reads as not held, or a quick tap on a slow frame would be lost.
TEST_F(InputTest, PressAndReleaseWithinOneFrameStillCounts) {
    Input::queueKey("Escape", true);
    Input::queueKey("Escape", false);
    Input::beginFrame(0.016f);
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    EXPECT_FALSE(Input::GetKey("Escape"));
}

TEST_F(InputTest, KeyNamesAreCanonical) {
    // Several spellings map to one name, whatever the case of the letters, and an unknown name
    // gives an empty string instead of being passed through.
    const std::pair<const char*, const char*> names[] = {{"up", "Up"}, {"UpArrow", "Up"},  {"esc", "Escape"},
                                                         {"w", "W"},   {"space", "Space"}, {"nonsense", ""}};
    for (auto& [in, out] : names) EXPECT_EQ(Input::canonicalKey(in), out) << in;
}

TEST_F(InputTest, ArrowKeysRampTheAxesAndAddUpWithTheJoystick) {
    Input::queueKey("Up", true);
    Input::beginFrame(0.1f);
    // The axis climbs by 3 per second, so a frame of 0.1 s gives 0.3.
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5);
    // Six frames in all would reach 1.8 without the limit at 1.
    for (int i = 0; i < 5; ++i) Input::beginFrame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // Both feed the axis and the sum stays within -1..1.
    const std::pair<float, float> joystick[] = {{-0.5f, 0.5f}, {0.5f, 1.0f}, {-1.0f, 0.0f}, {-3.0f, 0.0f}};
    // The key holds the axis at 1 throughout, so -0.5 gives 0.5, and 0.5 gives 1.5 cut to 1. The
    // -3 row shows that the stick is limited to -1 before it is added: cutting only the sum would
    // give -1, not 0.
    for (auto [stick, sum] : joystick) {
        Input::SetVirtualAxis("Vertical", stick);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), sum) << stick;
    }
    // Clearing removes only the joystick's share; the held key still gives 1.
    Input::ClearVirtualAxis("Vertical");
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // Both changes fall into one frame. The ramp restarts from zero in the new direction, 0 - 0.3,
    // instead of coming down from 1 to 0.7.
    Input::queueKey("Up", false);
    Input::queueKey("Down", true);
    Input::beginFrame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5) << "reversing snaps through zero";
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::SetVirtualAxis("Horizontal", -0.4f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f) << "the joystick walks without keys";
}

// One finger holds the joystick while another bites: the first touch down is the pointer, a
// touch that goes down while it is held is a touch only, and each keeps its own number.
TEST_F(InputTest, TwoTouchesAtOnceAndThePointerFollowsTheFirst) {
    Input::queueTouch(1, {100, 100}, true);
    Input::beginFrame(0.016f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::pressesThisFrame().size(), 1u);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // The first finger moves in the same frame in which the second goes down, so a pointer that
    // followed the latest touch would end up at 1000, 80.
    Input::queueTouchMove(1, {120, 140});
    Input::queueTouch(2, {1000, 80}, true);
    Input::beginFrame(0.016f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the second finger is no tap of the screens";
    EXPECT_TRUE(Input::pressesThisFrame().empty());
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(120, 140));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(1000, 80));

    // Move and release share a frame, and the phase reported for it is Ended, not Moved.
    Input::queueTouchMove(2, {990, 90});  // the second finger moves only its own touch
    Input::queueTouch(2, {990, 90}, false);
    Input::beginFrame(0.016f);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(120, 140));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    // A lifted touch stays listed for one frame so that its Ended phase can be seen, and is
    // dropped by the next beginFrame.
    Input::beginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 1);

    Input::queueTouch(1, {130, 150}, false);
    Input::beginFrame(0.016f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::beginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 0);

    // With the mouse button held a finger is a touch only, too.
    Input::queuePointer({50, 50}, true);
    // Number 1 is free again after the lift above. The mouse was queued first and owns the
    // pointer, so the only press is at 50, 50, while the mouse itself is listed as a touch ahead
    // of the finger.
    Input::queueTouch(1, {600, 400}, true);
    Input::beginFrame(0.016f);
    ASSERT_EQ(Input::pressesThisFrame().size(), 1u);
    EXPECT_EQ(Input::pressesThisFrame()[0], glm::vec2(50, 50));
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseTouch);
}

// Turns arbitrary system finger ids into small numbers from 1 upwards; 0 is the answer for a
// finger that is not down.
TEST_F(InputTest, FingersGetTheSmallestFreeTouchNumber) {
    FingerIds ids;
    EXPECT_EQ(ids.down(9001), 1);
    EXPECT_EQ(ids.down(42), 2);
    EXPECT_EQ(ids.down(9001), 1) << "a finger already down keeps its number";
    EXPECT_EQ(ids.up(9001), 1);
    EXPECT_EQ(ids.find(9001), 0);
    EXPECT_EQ(ids.find(42), 2);
    EXPECT_EQ(ids.down(7), 1) << "a freed number is used again";
    // Numbers 1 and 2 are taken by fingers 7 and 42, so the next free one is 3.
    EXPECT_EQ(ids.down(8), 3);
    EXPECT_EQ(ids.up(12345), 0) << "a finger that was never down";
}

// An overlay that takes the frame's presses takes the touches that went down in it too: the
// game under it neither bites nor grabs the joystick, and the finger reads as resting.
TEST_F(InputTest, AnOverlayTakesTheTouchesThatWentDownUnderIt) {
    // This finger goes down a frame before the overlay acts, so it stands for a hold that must
    // survive consumePresses.
    Input::queueTouch(1, {100, 100}, true);
    Input::beginFrame(0.016f);
    Input::queueTouch(2, {900, 100}, true);
    // A whole tap within the frame: it is still listed as a touch until the next beginFrame, and
    // the overlay has to hide both its start and its end.
    Input::queueTouch(3, {600, 300}, true);
    Input::queueTouch(3, {600, 300}, false);
    Input::beginFrame(0.016f);
    // Must come after beginFrame, which turns the queued touches into this frame's presses.
    Input::consumePresses();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 3);
    for (int i = 0; i < Input::touchCount(); ++i)
        EXPECT_EQ(Input::GetTouch(i).phase, TouchPhase::Stationary) << "touch " << Input::GetTouch(i).fingerId;
    EXPECT_TRUE(Input::GetMouseButton(0)) << "what was held before stays held";
    Input::beginFrame(0.016f);
    EXPECT_EQ(Input::touchCount(), 2) << "the tap under the overlay is gone";
}

}  // namespace
