#include "platform/ads/AudienceNetworkClient.h"

namespace platform::ads {

AudienceNetworkClient::AudienceNetworkClient() : AdClient("AudienceNetwork", "Audience Network") {}

void AudienceNetworkClient::Awake() {
    AdClient::Awake();
    Instance = this;
}

void AudienceNetworkClient::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    AdClient::OnDestroy();
}

void AudienceNetworkClient::Reflect(eng::ClassBuilder<AudienceNetworkClient>& c) {
    reflectSettings(c);
    c.field("interstitialActivityDestroyed", &AudienceNetworkClient::interstitialActivityDestroyed);
}

}  // namespace platform::ads
