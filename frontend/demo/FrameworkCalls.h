// The arguments the framework's operations take, as numbers a game passes in its messages to
// "PluginManager" (the game side never includes the framework's headers).
#pragma once

namespace FrameworkCalls {
constexpr int kRewardDoubleReward = 1;   // RewardType_Nimbrel.DoubleReward
constexpr int kFacebookSignInNone = 0;   // FacebookHandler_Nimbrel.SignIn.NONE
constexpr int kFacebookSignInShare = 2;  // FacebookHandler_Nimbrel.SignIn.SHARE
constexpr int kPageMenu = 0;             // AnalyticsHandler_Nimbrel.Page.Menu_Page
constexpr int kPageGame = 1;             // AnalyticsHandler_Nimbrel.Page.Game_Page
constexpr int kShareCommon = 4;          // NativeShare.COMMON
constexpr int kAdsNewRequest = 9;        // ADS.NEWREQUEST
}  // namespace FrameworkCalls
