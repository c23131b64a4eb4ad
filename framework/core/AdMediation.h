// The ad mediation of PluginManager: one pipeline per kind of advert (interstitials and
// rewarded videos), walking the configured list of networks NORMAL (from the top),
// ROTATIONAL (each request one entry on) or BACKUP_ROTATIONAL (rotating among the first B
// primaries, the rest as backups), failing over to the next network when one has nothing,
// and showing what is loaded when the game asks. It sits on the "PluginManager" object,
// so the game's messages to that object and PluginManager's own operations reach it.
//
// Bounds the plain walk does not have: a pass ends with the pipeline at NONE when the walk
// comes back to a list entry it has already tried in this pass (so networks that fail at
// once cannot recurse without end, and a list whose entries name no network ends too); a
// rewarded list entry that names no network is passed over; a network request that has not
// answered within `requestTimeOut` seconds of frame time counts as a failure.
//
// Both kinds walk their lists by the same steps on one AdPipeline each; the networks are
// reached through the AdNetwork interface by their ADS value, never by adapter class.
//
// Sections: settings and state; game-facing operations; attempts and failover; reports from
// the adapters; rewarded outcomes.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Singleton.h"
#include "framework/core/ADS.h"
#include "framework/core/AdNetwork.h"
#include "framework/core/RewardType_Nimbrel.h"

namespace eng {
template <class T>
class ClassBuilder;
}
struct BaseData;
struct AdPipelineKind;

// One kind's pipeline: its state (read and written under the names the mediation's fields
// give them) and the bookkeeping of the pass that walks its list.
struct AdPipeline {
    const AdPipelineKind& kind;
    int32_t& rotation;  // the kind's static rotation preference
    ADS state = ADS::NONE;
    int32_t index = 0;
    int32_t countInGame = 0;
    std::vector<bool> tried;  // list entries asked in this pass
    float waited = 0;         // unscaled seconds the running request has waited
};

class AdMediation : public eng::Singleton<AdMediation> {
public:
    static inline int32_t RotationInterstitialAdsPreference = -1;
    static inline int32_t RotationRewardedAdsPreference = -1;

private:
    AdPipeline interstitial_;
    AdPipeline rewarded_;

public:
    AdMediation();

    // --- settings
    float requestTimeOut = 30;  // seconds (unscaled frame time) a network has to answer a load
    float menuAdTimeOut = 8;    // longest wait of the start-up for the menu ad (read by its handlers)

    // --- state: the two pipelines' fields
    ADS& LoadedAd = interstitial_.state;
    int32_t& RequestInterstitialIndex = interstitial_.index;
    int32_t& BackupRotationalInterstitialAdsCountInGame = interstitial_.countInGame;
    ADS& LoadedRewardedAd = rewarded_.state;
    int32_t& RewardedVideoAdIndex = rewarded_.index;
    int32_t& BackupRotationalRewardedAdsCountInGame = rewarded_.countInGame;
    RewardType_Nimbrel RewardPlacement = RewardType_Nimbrel::Revive;

    // --- called by the game (through PluginManager)
    void RequestInterstitial();
    void RequestRewardedVideoAd();
    void ShowLevelCompletedInterstitialAd();
    void ShowLevelFailedInterstitialAd();
    void ShowPauseToHomeInterstitalAd();
    // Shows through the network whose video is loaded (a late answer may have come from
    // another network than the list entry of the last attempt); "No Ads please try later..."
    // when that network has nothing ready after all.
    void ShowRewardedVideoAd(RewardType_Nimbrel placement);

    // --- attempts
    void RequestInterstitial(int32_t index);
    void RequestRotationInterstitialAd();
    void RequestRewardedVideoAd(int32_t index);
    void RequestRotationRewardedAd();
    void ShowInterstialAd();

    // --- reports from the adapters (main thread). A report for a network other than the one
    // the running attempt asked is late (the walk moved on) and changes nothing.
    void OnInterstitialLoaded(ADS network);
    void OnInterstitialFailed(ADS network);  // runs the interstitial failover step
    void OnRewardedLoaded(ADS network);
    void OnRewardedFailed(ADS network);  // runs the rewarded failover step

    // --- rewarded outcomes
    // Any thread: queues the finished video's handling on the main-thread dispatcher.
    void OnRewardedVideoFinished();
    void OnRewardVideoMiddleClosed();
    void OnNoAdsFound();

    // Runs `work` on the main thread through the dispatcher, also while the game is frozen
    // (time scale 0), so an advert watched from a paused screen still gets its answer.
    static void toMainThread(std::function<void()> work);

    // Facts every adapter asks.
    static bool online();
    static const BaseData* config();
    static int32_t rotationInterstitialAdsPreference() { return RotationInterstitialAdsPreference; }

    int32_t rewardedVideoAdsCount() const { return RewardedVideoAdsCount; }
    // The network the running (or last) attempt asked, NONE when the index is off the list.
    ADS currentInterstitialNetwork() const { return askedNetwork(interstitial_); }
    ADS currentRewardedNetwork() const { return askedNetwork(rewarded_); }

    void Update() override;
    static void Reflect(eng::ClassBuilder<AdMediation>& c);

private:
    void request(AdPipeline& p);
    void rotate(AdPipeline& p);
    void attempt(AdPipeline& p, int32_t index);
    void failover(AdPipeline& p);
    void loaded(AdPipeline& p, ADS network);
    void failed(AdPipeline& p, ADS network);
    void checkDeadline(AdPipeline& p, float dt);
    static ADS askedNetwork(const AdPipeline& p);
    void showDelayed(float delay, const char* page);
    eng::Routine delayedShow(float delay);
    void mainThreadRewardedFinished();
    void noRewardedVideo();

    int32_t RewardedVideoAdsCount = 0;
};
