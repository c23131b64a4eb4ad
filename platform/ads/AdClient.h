// What the six stand-in ad networks share: their settings on scene 0 (and so through --set),
// loads answered after a latency (on a worker thread when `threaded`, as the real services
// answer; the frame waits for that thread, so a run stays reproducible), and the full-screen
// advert with its close. Every load, fill, failure, show and close is logged as
// "ads: NETWORK EVENT", for example "ads: Vungle fill interstitial" or
// "ads: AdMob close rewarded completed".
//
// Settings:
//   fill             answers to interstitial loads: "always", "never", "silent" or a
//                    sequence such as "fail,fill" (see FillPlan)
//   rewardedFill     the same for rewarded videos; empty = as `fill`
//   latency          seconds of real frame time before a load answers
//   threaded         answers (loads and closes) come on a worker thread
//   rewardedOutcome  how a rewarded video ends: "completed", "skipped", "failed" (it does not
//                    play) or "closed" (closed early, headless at half its length)
//   interstitialLength, rewardedLength   seconds an advert runs
// A shown advert closes itself headless after its length; in a window the player closes it
// (a rewarded video only after its length). "CloseAd" (automation `call`, or the overlay's
// button) closes whatever advert is on screen, with an optional outcome.
// As on a phone, where a full-screen advert is an activity of its own, the game is paused (the
// application's "ads" hold) while an advert is on screen; the network itself runs on.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Registry.h"
#include "platform/DelayedAnswers.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/FillPlan.h"

namespace platform::ads {

enum class AdKind { Interstitial, Rewarded };
enum class AdOutcome { Completed, Skipped, Failed, ClosedEarly };

struct AdEnd {
    AdOutcome outcome = AdOutcome::Completed;
    float watched = 0;  // seconds on screen
};

const char* kindName(AdKind k);
const char* outcomeName(AdOutcome o);
std::optional<AdOutcome> outcomeFromName(const std::string& name);

class AdClient : public eng::Component {
public:
    std::string fill = "always";
    std::string rewardedFill;
    float latency = 0.5f;
    bool threaded = true;
    std::string rewardedOutcome = "completed";
    float interstitialLength = 3;
    float rewardedLength = 5;

    // "AdMob", "UnityAds", ... as the log lines name the network.
    const std::string& network() const { return network_; }
    // The advert on screen of any network ("Vungle rewarded"), or "".
    static std::string shownAd();
    static AdClient* showing() { return showing_; }
    bool showingAd() const { return shown_.has_value(); }
    // Closes the advert on screen, whichever network shows it. `outcome` "" = as the player
    // would close it now: planned outcome after the advert's length, closed early before.
    void CloseAd(std::string outcome);
    AdOutcome plannedOutcome() const;

    void Awake() override;
    void Update() override;
    bool runsWhilePaused() const override { return true; }
    void OnDestroy() override;

    template <class T>
    static void reflectSettings(eng::ClassBuilder<T>& c) {
        c.field("fill", &AdClient::fill);
        c.field("rewardedFill", &AdClient::rewardedFill);
        c.field("latency", &AdClient::latency);
        c.field("threaded", &AdClient::threaded);
        c.field("rewardedOutcome", &AdClient::rewardedOutcome);
        c.field("interstitialLength", &AdClient::interstitialLength);
        c.field("rewardedLength", &AdClient::rewardedLength);
        c.method("CloseAd", &AdClient::CloseAd);
        c.template property<std::string>(
            "shownAd", [](const T&) { return AdClient::shownAd(); }, [](T&, std::string) {});
    }

    // For the network's client objects (ad objects, services) built on this client.
    void logEvent(const std::string& event) const;
    // Logs the load and takes the planned answer for it.
    FillPlan::Answer beginLoad(AdKind kind);
    // The planned answer for a load of this kind, not logged (banners use the interstitial plan).
    FillPlan::Answer nextAnswer(AdKind kind) { return plan(kind).next(); }
    // Runs `answer` once `delay` seconds of frame time have passed (latency when negative),
    // through deliver(). Dropped when this client goes away first.
    void later(std::function<void()> answer, float delay = -1);
    // The same, but `work` runs on the main thread (drawing, engine objects).
    void laterOnMain(std::function<void()> work, float delay = -1);
    // Runs `fn` now: on a worker thread when `threaded` (waiting for it), else right here.
    void deliver(const std::function<void()>& fn) const;
    // Puts an advert on screen; `onEnd` runs through deliver() when it closes. False (and
    // logged as "show KIND failed") when another advert is on screen, or for a rewarded video
    // whose planned outcome is "failed".
    // `afterMain`, when given, runs on the main thread once the close has been reported.
    bool present(AdKind kind, std::function<void(const AdEnd&)> onEnd, std::function<void()> afterMain = {});
    // Frame time this client has seen; answers fall due by it.
    double clock() const { return pending_.clock(); }

protected:
    AdClient(std::string network, std::string displayName);

private:
    struct Shown {
        AdKind kind;
        float length;
        float elapsed = 0;
        std::function<void(const AdEnd&)> onEnd;
        std::function<void()> afterMain;
    };
    FillPlan& plan(AdKind kind);
    void finish(AdOutcome outcome);
    void updateShown();

    std::string network_, displayName_;
    FillPlan interstitialPlan_, rewardedPlan_;
    std::string interstitialSpec_ = "\x01", rewardedSpec_ = "\x01";
    platform::DelayedAnswers pending_;
    std::optional<Shown> shown_;
    AdOverlay overlay_;
    static inline AdClient* showing_ = nullptr;
};

}  // namespace platform::ads
