// The order in which interstitial requests walk the configured networks, in the three
// showing modes, on the stand-in networks (answers on a worker thread and on the main
// thread): always from the top, rotating, and rotating among primaries with backups.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "framework/core/PluginManager.h"

namespace adstest {
namespace {

using Attempts = std::vector<std::string>;

struct WalkCase {
    const char* name;
    ADSHOWINGTYPE type;
    int backups;
    std::vector<ADS> list;
    bool fill;                       // every load fills (and is shown before the next request)
    std::vector<Attempts> requests;  // the networks asked by each request, in order
};

const WalkCase kWalks[] = {
    {"NormalStartsEveryRequestAtTheTop",
     ADSHOWINGTYPE::NORMAL,
     0,
     {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB},
     false,
     {{"VUNGLE", "UNITY", "ADMOB"}, {"VUNGLE", "UNITY", "ADMOB"}}},
    {"RotationalStartsOneEntryOn",
     ADSHOWINGTYPE::ROTATIONAL,
     0,
     {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB},
     true,
     {{"VUNGLE"}, {"UNITY"}, {"ADMOB"}, {"VUNGLE"}}},
    {"BackupRotationalTriesPrimariesThenBackups",
     ADSHOWINGTYPE::BACKUP_ROTATIONAL,
     2,
     {ADS::IRONSOURCE, ADS::FACEBOOK, ADS::VUNGLE, ADS::APPLOVIN},
     false,
     {{"IRONSOURCE", "FACEBOOK", "VUNGLE", "APPLOVIN"},
      // The first pass ended pointing at ironSource; the next starts at the second primary.
      {"FACEBOOK", "IRONSOURCE", "VUNGLE", "APPLOVIN"}}},
    {"BackupRotationalWithoutPrimariesWalksAsNormal",
     ADSHOWINGTYPE::BACKUP_ROTATIONAL,
     0,
     {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB},
     false,
     {{"VUNGLE", "UNITY", "ADMOB"}, {"VUNGLE", "UNITY", "ADMOB"}}},
};

class MediationWalkTest : public AdsFixture, public ::testing::WithParamInterface<std::tuple<WalkCase, bool>> {};

TEST_P(MediationWalkTest, RequestsAskTheNetworksInOrder) {
    const auto& [walk, threaded] = GetParam();
    configure(record(walk.list, walk.type, walk.backups));
    allClients(walk.fill ? "always" : "never", 0.5f, threaded);
    startNetworks();
    for (size_t r = 0; r < walk.requests.size(); ++r) {
        SCOPED_TRACE("request " + std::to_string(r + 1));
        const size_t m = mark();
        PluginManager::Instance->RequestInterstitial();
        frames(4);
        EXPECT_EQ(interstitialAttempts(m), walk.requests[r]);
        if (!walk.fill) {
            EXPECT_EQ(mediation().LoadedAd, ADS::NONE) << "a pass that found nothing ends idle";
            continue;
        }
        const ADS asked = walk.list[static_cast<size_t>(mediation().RequestInterstitialIndex)];
        EXPECT_EQ(mediation().LoadedAd, asked);
        mediation().ShowInterstialAd();
        EXPECT_TRUE(loggedSince(m, std::string("ads: ") + clientLogName(asked) + " show interstitial"));
        EXPECT_EQ(mediation().LoadedAd, ADS::NONE);
        frames(4);  // the advert runs its length and closes itself
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, MediationWalkTest, ::testing::Combine(::testing::ValuesIn(kWalks), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_WorkerThread" : "_MainThread");
                         });

}  // namespace
}  // namespace adstest
