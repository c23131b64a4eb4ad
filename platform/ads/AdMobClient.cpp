#include "platform/ads/AdMobClient.h"

#include "platform/ads/AdMobRewardBasedVideoAd.h"

namespace platform::ads {

AdMobClient::AdMobClient() : AdClient("AdMob", "AdMob") {}

void AdMobClient::Awake() {
    AdClient::Awake();
    Instance = this;
}

void AdMobClient::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    AdClient::OnDestroy();
}

void AdMobClient::Reflect(eng::ClassBuilder<AdMobClient>& c) {
    reflectSettings(c);
    eng::Registry::instance().addReset(&AdMobRewardBasedVideoAd::resetShared);
}

}  // namespace platform::ads
