// The game-side receiver of ad outcomes: the framework calls these hooks and a game puts its
// reactions here. This game grants nothing for a finished rewarded video beyond resuming time.
#pragma once
#include "engine/core/Singleton.h"
#include "framework/core/RewardType_Nimbrel.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class BridgeManager_Nimbrel : public eng::Singleton<BridgeManager_Nimbrel> {
public:
    // A rewarded video was watched to the end (on the main thread).
    void MainThreadOnRewardedFinished(RewardType_Nimbrel placement);
    // A rewarded video was closed early or was not completed.
    void OnRewardVideoMiddleClosed();
    void OnNoRewardedVideoAdsFound();
    void OnFacebookShare(int signIn);
    void OnSignInEvent(bool isSignIn);

    static void Reflect(eng::ClassBuilder<BridgeManager_Nimbrel>& c);
};
