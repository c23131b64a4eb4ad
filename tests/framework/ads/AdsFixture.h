// The ad mediation in-process on the networks' stand-ins: an object "PluginManager" with the
// framework parts the mediation talks to (PluginManager itself held before its start-up, the
// dispatcher, the configuration holder, the bridge and its native stand-in, the outcome hook)
// and the mediation with its six adapters; an object "AdNetworks" with the six stand-in
// clients. Tests set the configuration record and the clients' settings, then step frames
// of 1/60 s by hand.
#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "framework/core/ADS.h"
#include "framework/core/AdMediation.h"
#include "framework/core/BaseData.h"
#include "platform/ads/AdClient.h"
#include "support/EngineFixture.h"

namespace adstest {

// The stand-ins' names in the log ("ads: NAME ...") and their component classes.
const char* clientClass(ADS network);
const char* clientLogName(ADS network);

class AdsFixture : public test::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a configuration record in place (a copy the test may change first).
    void configure(const BaseData& record);
    // A record with both lists and both showing types given.
    static BaseData record(std::vector<ADS> interstitials, ADSHOWINGTYPE type = ADSHOWINGTYPE::NORMAL,
                           int backupCount = 0);
    // Starts every adapter's service as the start-up and "BaseScene" do, and lets the
    // services settle (Unity Ads then has its placements loaded, when they fill).
    void startNetworks();
    void frames(float seconds);
    void frame() { step(1); }

    AdMediation& mediation() const { return *AdMediation::Instance; }
    platform::ads::AdClient& client(ADS network) const;
    // Every client: fill, latency and whether answers come on a worker thread.
    void allClients(const std::string& fill, float latency, bool threaded);

    size_t mark() const;
    std::vector<std::string> logSince(size_t mark) const;
    bool loggedSince(size_t mark, const std::string& text) const;
    int countSince(size_t mark, const std::string& text) const;
    // The networks the mediation asked since `mark`: "VUNGLE", "UNITY", ...
    std::vector<std::string> interstitialAttempts(size_t mark) const;
    std::vector<std::string> rewardedAttempts(size_t mark) const;
    // Toasts the native stand-in was asked to show since `mark`.
    std::vector<std::string> toasts(size_t mark) const;

    eng::GameObject* plugin_ = nullptr;
    eng::GameObject* networks_ = nullptr;
};

}  // namespace adstest
