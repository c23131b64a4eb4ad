/*
 * Sends eight framework calls in a row when the scene starts and keeps no state between them.
 */
#include "frontend/demo/CheckList.h"

#include "engine/reflect/Registry.h"
#include "frontend/demo/FrameworkCalls.h"
#include "game/progress/PluginCalls.h"

void CheckList::Start() {
    PluginCalls::send("RequestInterstitial");
    PluginCalls::send("ShowLevelCompletedInterstitialAd");
    PluginCalls::send("ShowLevelFailedInterstitialAd");
    PluginCalls::send("ShowPauseToHomeInterstitalAd");
    PluginCalls::send("ShowRewardedVideoAd", FrameworkCalls::kRewardDoubleReward);
    // The two sign-in calls differ only in the constant passed.
    PluginCalls::send("FacebookLogin", FrameworkCalls::kFacebookSignInNone);
    PluginCalls::send("FacebookLogin", FrameworkCalls::kFacebookSignInShare);
    PluginCalls::send("SetReachedPage", FrameworkCalls::kPageGame);
}

// Empty because the component has no fields for a scene to set.
void CheckList::Reflect(eng::ClassBuilder<CheckList>&) {}
