// Stand-in for the Unity Ads client library, shaped as its static "Advertisement" entry:
// isSupported, isInitialized, Initialize(game id, test mode), IsReady(placement) and
// Show(placement, options) whose result callback says Finished, Skipped or Failed. After
// Initialize the service loads its two placements by itself ("video", an interstitial, and
// "rewardedVideo") and loads each again after it was shown; a placement without fill tries
// again after `retrySeconds`. Readiness is polled, there is no load event.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Singleton.h"
#include "platform/ads/AdClient.h"

namespace platform::ads {

enum class ShowResult { Finished, Skipped, Failed };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class UnityAdsClient : public eng::Singleton<UnityAdsClient, AdClient> {
public:
    bool supported = true;    // what isSupported answers on this "device"
    float retrySeconds = 10;  // wait before a placement without fill loads again

    static bool isSupported();
    static bool isInitialized();
    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsReady(const std::string& placementId);
    static void Show(const std::string& placementId, ShowOptions options = {});

    UnityAdsClient();
    static void Reflect(eng::ClassBuilder<UnityAdsClient>& c);

private:
    enum class State { Loading, Ready, NoFill };
    struct Placement {
        AdKind kind;
        State state = State::Loading;
    };
    void load(const std::string& id, float delay);

    bool initialized_ = false;
    std::map<std::string, Placement> placements_;
};

}  // namespace platform::ads
