/*
 * Exercises a process-wide reachability value that can be set, reset to its default of local area,
 * and converted to and from a name. As the value is shared, the fixture resets it after each test.
 */
#include "engine/net/Reachability.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    // Without this a value set by one test would be the starting point of the next, and the check
    // of the default would depend on test order.
    void TearDown() override { Reachability::reset(); }
};

TEST_F(ReachabilityTest, DefaultsToLocalAreaAndResetsBackToIt) {
    EXPECT_EQ(Reachability::current(), NetworkReachability::ReachableViaLocalArea);
    Reachability::set(NetworkReachability::NotReachable);
    EXPECT_EQ(Reachability::current(), NetworkReachability::NotReachable);
    Reachability::reset();
    EXPECT_EQ(Reachability::current(), NetworkReachability::ReachableViaLocalArea);
}

TEST_F(ReachabilityTest, EveryValueSetsAndNamesRoundTrip) {
    for (auto value : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrier,
                       NetworkReachability::ReachableViaLocalArea}) {
        Reachability::set(value);
        EXPECT_EQ(Reachability::current(), value);
        EXPECT_EQ(Reachability::fromName(Reachability::name(value)), value);
    }
    EXPECT_EQ(Reachability::name(NetworkReachability::ReachableViaCarrier), "ReachableViaCarrier");
}

TEST_F(ReachabilityTest, UnknownNamesAreRefused) {
    // Names must match exactly: a different case or a trailing space is enough for no value.
    for (const char* name : {"", "wifi", "notreachable", "ReachableViaLocalArea "}) {
        EXPECT_FALSE(Reachability::fromName(name).has_value()) << name;
    }
}

}  // namespace
