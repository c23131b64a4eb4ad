/*
 * Registers the advertising components under fixed names in the engine's registry: first the
 * mediation and the ad handlers, then the platform clients. A repeated call leaves the registry as
 * it is.
 */
#include "framework/core/ads/AdComponents.h"

#include "engine/reflect/Registry.h"
#include "framework/core/AdMediation.h"
#include "framework/core/MenuAdHandler_Nimbrel.h"
#include "framework/core/NimbrelAdHandler_Nimbrel.h"
#include "framework/core/ads/AdmobHandler_Nimbrel.h"
#include "framework/core/ads/AppLovinAdsHandler.h"
#include "framework/core/ads/FacebookAdsHandler.h"
#include "framework/core/ads/IronSourceHandler.h"
#include "framework/core/ads/UnityAdsHandler_Nimbrel.h"
#include "framework/core/ads/VungleAdHandler_Nimbrel.h"
#include "platform/ads/AdMobClient.h"
#include "platform/ads/AppLovinClient.h"
#include "platform/ads/AudienceNetworkClient.h"
#include "platform/ads/IronSourceClient.h"
#include "platform/ads/UnityAdsClient.h"
#include "platform/ads/VungleClient.h"

void registerAdComponents() {
    using eng::registerComponent;
    // This one name stands for the whole set. It is the first to be registered below, so finding
    // it means that an earlier call has been here. If it were registered elsewhere beforehand, all
    // the other components would be skipped.
    if (eng::Registry::instance().find("AdMediation")) return;
    registerComponent<AdMediation>("AdMediation");
    registerComponent<AdmobHandler_Nimbrel>("AdmobHandler_Nimbrel");
    registerComponent<UnityAdsHandler_Nimbrel>("UnityAdsHandler_Nimbrel");
    registerComponent<VungleAdHandler_Nimbrel>("VungleAdHandler_Nimbrel");
    registerComponent<IronSourceHandler>("IronSourceHandler");
    registerComponent<FacebookAdsHandler>("FacebookAdsHandler");
    registerComponent<AppLovinAdsHandler>("AppLovinAdsHandler");
    registerComponent<NimbrelAdHandler_Nimbrel>("NimbrelAdHandler_Nimbrel");
    registerComponent<MenuAdHandler_Nimbrel>("MenuAdHandler_Nimbrel");

    using namespace platform::ads;
    // The clients are registered without their namespace, so a lookup must use "AdMobClient" and
    // not the qualified class name.
    registerComponent<AdMobClient>("AdMobClient");
    registerComponent<UnityAdsClient>("UnityAdsClient");
    registerComponent<VungleClient>("VungleClient");
    registerComponent<IronSourceClient>("IronSourceClient");
    registerComponent<AudienceNetworkClient>("AudienceNetworkClient");
    registerComponent<AppLovinClient>("AppLovinClient");
}
