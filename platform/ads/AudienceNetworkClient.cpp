/*
 * Gives the network its names and adds the switch for interstitials that end without a close to
 * the reflected settings.
 */
#include "platform/ads/AudienceNetworkClient.h"

namespace platform::ads {

AudienceNetworkClient::AudienceNetworkClient() : Singleton("AudienceNetwork", "Audience Network") {}

void AudienceNetworkClient::Reflect(eng::ClassBuilder<AudienceNetworkClient>& c) {
    reflectSettings(c);
    c.field("interstitialActivityDestroyed", &AudienceNetworkClient::interstitialActivityDestroyed);
}

}  // namespace platform::ads
