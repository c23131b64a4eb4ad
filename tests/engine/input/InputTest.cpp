// Keys held versus pressed, and the arrow keys feeding the virtual axes.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class InputTest : public test::EngineFixture {};

TEST_F(InputTest, PressedOnlyInTheFirstFrameHeldUntilReleased) {
    Input::queueKey("Space", true);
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

TEST_F(InputTest, PressAndReleaseWithinOneFrameStillCounts) {
    Input::queueKey("Escape", true);
    Input::queueKey("Escape", false);
    Input::beginFrame(0.016f);
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    EXPECT_FALSE(Input::GetKey("Escape"));
}

TEST_F(InputTest, KeyNamesAreCanonical) {
    const std::pair<const char*, const char*> names[] = {{"up", "Up"}, {"UpArrow", "Up"},  {"esc", "Escape"},
                                                         {"w", "W"},   {"space", "Space"}, {"nonsense", ""}};
    for (auto& [in, out] : names) EXPECT_EQ(Input::canonicalKey(in), out) << in;
}

TEST_F(InputTest, ArrowKeysRampTheAxesAndTheJoystickWins) {
    Input::queueKey("Up", true);
    Input::beginFrame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5);
    for (int i = 0; i < 5; ++i) Input::beginFrame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    Input::SetVirtualAxis("Vertical", -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);
    Input::ClearVirtualAxis("Vertical");
    Input::queueKey("Up", false);
    Input::queueKey("Down", true);
    Input::beginFrame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5) << "reversing snaps through zero";
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

}  // namespace
