/*
 * Reacts to the end of a rewarded video by asking PluginManager for the next one, whether the last
 * was finished or closed early. The other hooks write a log line or do nothing. Reflect registers
 * the hooks by name for callers that go through the registry.
 */
#include "framework/core/BridgeManager_Nimbrel.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/core/PluginManager.h"

void BridgeManager_Nimbrel::MainThreadOnRewardedFinished(RewardType_Nimbrel placement) {
    // Only a full stop is undone: a time scale of 0 becomes 1, while a slowed 0.5 stays 0.5.
    if (eng::Time::timeScale == 0) eng::Time::timeScale = 1;
    if (PluginManager::Instance) PluginManager::Instance->RequestRewardedVideoAd();
    eng::Log::info("On Rewarded Video Finished:::" + RewardTypeName(placement));
}

void BridgeManager_Nimbrel::OnRewardVideoMiddleClosed() {
    if (PluginManager::Instance) PluginManager::Instance->RequestRewardedVideoAd();
}

void BridgeManager_Nimbrel::OnNoRewardedVideoAdsFound() {}
void BridgeManager_Nimbrel::OnFacebookShare(int signIn) {
    eng::Log::info("On Facebook Share:::" + std::to_string(signIn));
}
// The game leaves this hook empty; the line shows tools and tests that it was reached.
void BridgeManager_Nimbrel::OnSignInEvent(bool isSignIn) {
    eng::Log::info(std::string("BridgeManager: OnSignInEvent ") + (isSignIn ? "true" : "false"));
}

void BridgeManager_Nimbrel::Reflect(eng::ClassBuilder<BridgeManager_Nimbrel>& c) {
    // By-name calls such as HandlerCalls::call find a method by this string, so it must change
    // together with its callers.
    c.method("MainThreadOnRewardedFinished", &BridgeManager_Nimbrel::MainThreadOnRewardedFinished);
    c.method("OnRewardVideoMiddleClosed", &BridgeManager_Nimbrel::OnRewardVideoMiddleClosed);
    c.method("OnNoRewardedVideoAdsFound", &BridgeManager_Nimbrel::OnNoRewardedVideoAdsFound);
    c.method("OnFacebookShare", &BridgeManager_Nimbrel::OnFacebookShare);
    c.method("OnSignInEvent", &BridgeManager_Nimbrel::OnSignInEvent);
}
