// The time service's address: a scene that leaves PluginManager.DateTimeURL unset asks the
// framework's own default, GameConstants_Nimbrel.DATE_TIME_URL, rather than nothing.
#include <gtest/gtest.h>

#include "../FrameworkFixture.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/PluginManager.h"

namespace {

class TimeServiceAddressTest : public fwtest::FrameworkFixture {};

TEST_F(TimeServiceAddressTest, AnUnsetAddressIsTheFrameworksDefault) {
    PluginManager* plugin = world().createObject("PluginManager")->AddComponent<PluginManager>();
    EXPECT_EQ(plugin->DateTimeURL, GameConstants_Nimbrel::DATE_TIME_URL);
    plugin->isInternetAvailable = true;
    plugin->HitServer();
    step(1);
    waitForNetwork();
    step(1);
    // The default names a host of the reserved ".example" domain, which never resolves here.
    EXPECT_TRUE(logged("Server time not available")) << "the request went somewhere";
    EXPECT_FALSE(logged("URL")) << "and not to an empty address";
}

}  // namespace
