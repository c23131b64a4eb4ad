// Every download of the start-up takes only as much as it expects: against a server whose
// body never ends, the internet probe and the install counter give up at their size limit
// (not at their time limit, with the body piling up in memory meanwhile), and count as failed.
#include <gtest/gtest.h>

#include <optional>

#include "../FrameworkFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/core/InternetHandler.h"
#include "framework/core/TrackInstallsHandler.h"

namespace {

class DownloadLimitsTest : public fwtest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        server.endless("/endless");
        server.endless("/gdgbk/installcount.php");
        netWaitMs = 200;  // the body keeps coming; frames must go on meanwhile
    }
};

TEST_F(DownloadLimitsTest, TheInternetProbeStopsAtItsLimit) {
    auto* probe = world().createObject("PluginManager")->AddComponent<InternetHandler>();
    probe->probeURL = server.url("/endless");
    std::optional<bool> connected;
    probe->CheckInternetConnection([&](bool c) { connected = c; });
    ASSERT_TRUE(stepUntil([&] { return connected.has_value(); }, 60)) << "still reading after 1 s of frames";
    EXPECT_FALSE(*connected);
    EXPECT_FALSE(probe->failed()) << "ended by its size limit, not by the 10 s wait";
    EXPECT_LT(probe->timer(), 1.1f);
}

TEST_F(DownloadLimitsTest, TheInstallCounterStopsAtItsLimit) {
    auto* counter = world().createObject("PluginManager")->AddComponent<TrackInstallsHandler>();
    counter->TrackServer = server.url("");
    counter->Initialize();
    ASSERT_TRUE(stepUntil([&] { return counter->isInitialized; }, 60)) << "still reading after 1 s of frames";
    EXPECT_TRUE(logged("Download count couldn't be increased"));
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("CountIncreasedOnInstall"));
    EXPECT_EQ(server.hits("/gdgbk/installcount.php"), 1);
}

}  // namespace
