/*
 * Names the network for the log, exposes the shared advert settings and registers the reset of the
 * rewarded-video object.
 */
#include "platform/ads/AdMobClient.h"

#include "platform/ads/AdMobRewardBasedVideoAd.h"

namespace platform::ads {

AdMobClient::AdMobClient() : Singleton("AdMob", "AdMob") {}

void AdMobClient::Reflect(eng::ClassBuilder<AdMobClient>& c) {
    reflectSettings(c);
    eng::Registry::instance().addReset(&AdMobRewardBasedVideoAd::resetShared);
}

}  // namespace platform::ads
