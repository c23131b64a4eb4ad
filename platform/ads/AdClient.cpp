/*
 * Simulates an advert network. beginLoad() takes the next answer from a fill plan, while later()
 * and laterOnMain() queue callbacks that Update() releases by real frame time. present() opens an
 * advert in the overlay, updateShown() counts it down, and finish() ends it, called from CloseAd()
 * or, in a headless run, from the countdown itself. The clients share showing_, which allows one
 * open advert at a time, while shown_ holds the details of this client's own.
 */
#include "platform/ads/AdClient.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/AnswerDelivery.h"

namespace platform::ads {

const char* kindName(AdKind k) { return k == AdKind::Interstitial ? "interstitial" : "rewarded"; }

const char* outcomeName(AdOutcome o) {
    switch (o) {
        case AdOutcome::Completed:
            return "completed";
        case AdOutcome::Skipped:
            return "skipped";
        case AdOutcome::Failed:
            return "failed";
        case AdOutcome::ClosedEarly:
            return "closed";
    }
    return "?";
}

// Compares against outcomeName(), so both directions use the same words; a new outcome has to be
// added to this list too. The match is exact, so "Completed" gives nullopt.
std::optional<AdOutcome> outcomeFromName(const std::string& name) {
    for (AdOutcome o : {AdOutcome::Completed, AdOutcome::Skipped, AdOutcome::Failed, AdOutcome::ClosedEarly})
        if (name == outcomeName(o)) return o;
    return std::nullopt;
}

AdClient::AdClient(std::string network, std::string displayName)
    : network_(std::move(network)), displayName_(std::move(displayName)) {}

void AdClient::Awake() {
    // A service of the whole run: it lives on scene 0 and must outlast every scene load.
    if (!gameObject()->parent()) eng::World::current().dontDestroyOnLoad(gameObject());
    // Checked here for the warning only. plannedOutcome() reads the text again on each call, so a
    // later change takes effect.
    if (!outcomeFromName(rewardedOutcome))
        eng::Log::warning("ads: " + network_ + " rewardedOutcome '" + rewardedOutcome +
                          "' is not completed, skipped, failed or closed; using completed");
}

namespace {
constexpr const char* kHold = "ads";
}

void AdClient::OnDestroy() {
    // If the owner goes away with its advert open, the pause hold has to be released here, as
    // finish() will not run. The advert's callbacks are not called.
    if (showing_ == this) {
        showing_ = nullptr;
        eng::Application::setPauseHold(kHold, false);
    }
    pending_.clear();
    overlay_.hide();
}

void AdClient::logEvent(const std::string& event) const { eng::Log::info("ads: " + network_ + " " + event); }

// Rebuilds a plan only when its text has changed, so the plan's state carries over from one load
// to the next. Rewarded adverts use rewardedFill if it is set and fill otherwise; each kind has
// its own plan, so loading one does not use up answers of the other.
FillPlan& AdClient::plan(AdKind kind) {
    const std::string& tweenSpec = kind == AdKind::Rewarded && !rewardedFill.empty() ? rewardedFill : fill;
    FillPlan& p = kind == AdKind::Interstitial ? interstitialPlan_ : rewardedPlan_;
    std::string& seen = kind == AdKind::Interstitial ? interstitialSpec_ : rewardedSpec_;
    if (seen != tweenSpec) {
        std::string error;
        p = FillPlan(tweenSpec, &error);
        if (!error.empty())
            eng::Log::warning("ads: " + network_ + " fill '" + tweenSpec + "': " + error + "; using always");
        // Remembered even after a parse error, so a bad text is reported once and not on every
        // load.
        seen = tweenSpec;
    }
    return p;
}

FillPlan::Answer AdClient::beginLoad(AdKind kind) {
    logEvent(std::string("load ") + kindName(kind));
    return plan(kind).next();
}

AdOutcome AdClient::plannedOutcome() const { return outcomeFromName(rewardedOutcome).value_or(AdOutcome::Completed); }

// A negative delay stands for latency: with latency 0.5, a delay of -1 waits 0.5 s, while 0 falls
// due at the next advance.
void AdClient::later(std::function<void()> answer, float delay) {
    pending_.add(delay < 0 ? latency : delay, [this, answer = std::move(answer)] { deliver(answer); });
}

// Bypasses deliver(), so the work runs inside Update() even when threaded is set.
void AdClient::laterOnMain(std::function<void()> work, float delay) {
    pending_.add(delay < 0 ? latency : delay, std::move(work));
}

void AdClient::deliver(const std::function<void()>& fn) const {
    platform::deliverAnswer(fn, threaded, "ads: " + network_);
}

void AdClient::Update() {
    // Answers run before the time is added, so an advert that an answer opens in this frame
    // already counts this frame's time.
    pending_.advance(eng::Time::realDeltaTime);
    if (shown_) shown_->elapsed += eng::Time::realDeltaTime;
    updateShown();
}

// Returns false, without calling onEnd or afterMain, when some client already shows an advert or a
// rewarded one is planned to fail. The caller has to act on that result itself.
bool AdClient::present(AdKind kind, std::function<void(const AdEnd&)> onEnd, std::function<void()> afterMain) {
    if (showing_ || (kind == AdKind::Rewarded && plannedOutcome() == AdOutcome::Failed)) {
        logEvent(std::string("show ") + kindName(kind) + " failed");
        return false;
    }
    logEvent(std::string("show ") + kindName(kind));
    shown_ = Shown{kind, kind == AdKind::Interstitial ? interstitialLength : rewardedLength, 0, std::move(onEnd),
                   std::move(afterMain)};
    showing_ = this;
    overlay_.show(displayName_, kind == AdKind::Interstitial ? "Interstitial ad" : "Rewarded video", *this);
    overlay_.setClosable(kind == AdKind::Interstitial);
    eng::Application::setPauseHold(kHold, true);
    // Sets the first countdown text at once. In a headless run an advert of length 0 ends right
    // here, so its callbacks can run before present() returns.
    updateShown();
    return true;
}

void AdClient::updateShown() {
    if (!shown_) return;
    Shown& s = *shown_;
    const float left = std::max(0.0f, s.length - s.elapsed);
    const bool rewarded = s.kind == AdKind::Rewarded;
    if (rewarded) overlay_.setClosable(left <= 0);
    // Rounded up, so the text does not show 0 while time is left: 4.2 s shows as 5 s.
    const int whole = static_cast<int>(std::ceil(left));
    overlay_.setCountdown(left > 0 ? (rewarded ? "Reward in " : "Advert - ") + std::to_string(whole) + " s"
                                   : (rewarded ? "Reward earned - close the video" : "Close the advert to go on"));
    if (!eng::Application::headless) return;
    const AdOutcome planned = rewarded ? plannedOutcome() : AdOutcome::Completed;
    // A headless run ends the advert by itself. A planned early close comes at half length, so a
    // 10 s video ends at 5 s; other outcomes wait for the full length.
    const float endsAt = planned == AdOutcome::ClosedEarly ? s.length / 2 : s.length;
    if (s.elapsed >= endsAt) finish(planned);
}

// Works on any client, as the call is passed on to the one that is showing. A known outcome is
// taken as given; an empty or unknown one is worked out from the time watched: a 10 s rewarded
// video closed at 6 s counts as ClosedEarly, at 10 s it gets the planned outcome.
void AdClient::CloseAd(std::string outcome) {
    if (showing_ && showing_ != this) {
        showing_->CloseAd(std::move(outcome));
        return;
    }
    if (!shown_) {
        eng::Log::warning("ads: CloseAd with no advert on screen");
        return;
    }
    std::optional<AdOutcome> o = outcome.empty() ? std::nullopt : outcomeFromName(outcome);
    if (!outcome.empty() && !o) eng::Log::warning("ads: CloseAd outcome '" + outcome + "' is not known");
    if (!o) {
        const bool full = shown_->elapsed >= shown_->length;
        if (shown_->kind == AdKind::Interstitial)
            o = full ? AdOutcome::Completed : AdOutcome::ClosedEarly;
        else
            o = full ? plannedOutcome() : AdOutcome::ClosedEarly;
    }
    finish(*o);
}

void AdClient::finish(AdOutcome outcome) {
    if (!shown_) return;
    // The state is moved out and cleared before the callbacks run, so a callback finds no advert
    // open and can present the next one.
    Shown s = std::move(*shown_);
    shown_.reset();
    if (showing_ == this) showing_ = nullptr;
    overlay_.hide();
    eng::Application::setPauseHold(kHold, false);
    if (s.kind == AdKind::Interstitial)
        logEvent("close interstitial");
    else
        logEvent(std::string("close rewarded ") + outcomeName(outcome));
    const AdEnd end{outcome, s.elapsed};
    if (s.onEnd) deliver([&] { s.onEnd(end); });
    // Runs on the thread that called finish() and after onEnd has returned, because deliver()
    // waits for its worker.
    if (s.afterMain) s.afterMain();
}

std::string AdClient::shownAd() {
    if (!showing_ || !showing_->shown_) return {};
    return showing_->network_ + " " + kindName(showing_->shown_->kind);
}

}  // namespace platform::ads
