// Invariant checks stay on in the builds the tests run in, and say where and what broke.
#include <gtest/gtest.h>

#include "engine/core/Check.h"

namespace {

int checkedDivide(int a, int b) {
    DS_CHECK(b != 0, "callers never divide by zero");
    return a / b;
}

TEST(CheckDeathTest, ABrokenInvariantStopsWithItsPlaceAndReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ(checkedDivide(6, 3), 2);
    EXPECT_DEATH(checkedDivide(1, 0), "CheckTest.cpp:[0-9]+: check failed: b != 0: callers never divide by zero");
}

}  // namespace
