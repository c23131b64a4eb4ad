/*
 * Runs the start-up as a chain of steps and passes ad, sign-in, score and similar requests on to
 * service components. Start probes the connection: offline it goes directly to NextScene, online
 * it continues through the configuration, the version check and the first menu ad entry to
 * LoadNextScene. Steps end in callbacks that may come late or twice, so continued_ and handedOver_
 * let ContinueToGame and LoadNextScene pass once each. step_ holds the step reached and can be
 * read as startupStep. The service requests all rest on forward, which finds a component by the
 * name of a registered method.
 */
#include "framework/core/PluginManager.h"

#include <algorithm>
#include <functional>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/Reachability.h"
#include "engine/net/WebRequest.h"
#include "engine/reflect/Registry.h"
#include "framework/core/AdMediation.h"
#include "framework/core/BridgeManager_Nimbrel.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/HandlerCalls.h"
#include "framework/core/InternetHandler.h"
#include "framework/core/MainThread.h"
#include "framework/core/RequestDeadline.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/core/TrackInstallsHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"

using eng::Log;

namespace {

// Names of the operations passed on to services, for the message entry points.
constexpr char kRequestInterstitial[] = "RequestInterstitial";
// These are named arrays because fromMessage takes them as template arguments, which a string
// literal cannot be. The text must equal the method name the service registers, since forward
// searches by it.
constexpr char kRequestRewardedVideoAd[] = "RequestRewardedVideoAd";
constexpr char kShowLevelCompleted[] = "ShowLevelCompletedInterstitialAd";
constexpr char kShowLevelFailed[] = "ShowLevelFailedInterstitialAd";
constexpr char kShowPauseToHome[] = "ShowPauseToHomeInterstitalAd";
constexpr char kShowRewardedVideoAd[] = "ShowRewardedVideoAd";
constexpr char kPushScore[] = "PushScoreToLeaderboard";
constexpr char kShowLeaderboard[] = "ShowLeaderboard";
constexpr char kShowAcheivments[] = "ShowAcheivments";
constexpr char kGoogleSignInOnStart[] = "GoogleSignInOnStart";
constexpr char kUnlockAchievment[] = "UnlockAchievment";
constexpr char kGoogleSignIn[] = "GoogleSignIn";
constexpr char kSignOut[] = "SignOut";
constexpr char kShowRatePopUp[] = "ShowRatePopUp";
constexpr char kShowSharePopUp[] = "ShowSharePopUp";
constexpr char kFacebookLogin[] = "FacebookLogin";
constexpr char kSetReachedPage[] = "SetReachedPage";
constexpr char kShowPromoPage[] = "ShowPromoPage";

// Gives a borrowed pointer, null until ServerDataHandler holds a BaseData; each step of the
// start-up has a way on without it.
const BaseData* config() {
    const ServerDataHandler* h = ServerDataHandler::Instance;
    return h && h->BaseData ? h->BaseData.get() : nullptr;
}

// Visits the parent before its children. A false from fn skips the children of that object only,
// and its siblings are still visited, so a search that wants to stop needs a flag of its own.
void forSubtree(eng::GameObject* o, const std::function<bool(eng::GameObject*)>& fn) {
    if (!fn(o)) return;
    for (eng::GameObject* c : o->children()) forSubtree(c, fn);
}

}  // namespace

void PluginManager::Awake() {
    Singleton::Awake();
    // The object has to outlive scene changes: the start-up loads scenes itself, and later scenes
    // reach the services through this instance.
    eng::World::current().dontDestroyOnLoad(gameObject());
    Log::info("Persistent data path: " + eng::Application::persistentDataPath());
}

// Counts up every frame; OnServerDataLoaded sets the value it counts from.
void PluginManager::Update() { lastShown += eng::Time::deltaTime; }

// Adds the unscaled running time to the stored base, so the clock keeps moving while the time
// scale is 0. An unscaledTime of 2.5 adds 2500 ms; fractions of a millisecond are cut off.
DateTime PluginManager::CurrentDateTime() const {
    return currentDateTime_ + std::chrono::milliseconds(static_cast<long long>(eng::Time::unscaledTime * 1000.0));
}

// ---------------------------------------------------------------- start-up

void PluginManager::Start() {
    step_ = "probing";
    InternetHandler* probe = InternetHandler::Instance;
    if (!probe) {
        Log::error("InternetHandler is missing; starting offline");
        // Without a probe the offline path is taken, so the game still starts.
        onInternetChecked(false);
        return;
    }
    probe->CheckInternetConnection([this](bool connected) { onInternetChecked(connected); });
}

// Offline, the version check, the menu ad and the ad networks are all skipped: the local data is
// loaded and NextScene is requested directly, not by way of BaseScene.
void PluginManager::onInternetChecked(bool connected) {
    // Must be set before HitServer, whose routine reads it to choose between the server and the
    // device clock.
    isInternetAvailable = connected;
    Log::info(std::string("Internet ") + (connected ? "Available" : "Not Available"));
    // Not waited for: the configuration is requested while the time request may still be running,
    // so later steps cannot count on a server time being there.
    HitServer();
    if (connected) {
        RequestingServerData();
        return;
    }
    step_ = "offline";
    if (GameDataHandler::Instance) GameDataHandler::Instance->NoInternetLoadGameData();
    eng::World::current().requestLoad(NextScene);
}

eng::RoutineHandle PluginManager::HitServer() { return StartCoroutine(hitServer()); }

eng::Routine PluginManager::hitServer() {
    // Offline and after a failed request the device clock becomes the base. Only a reply that
    // arrives but cannot be read stores nothing.
    if (!isInternetAvailable) {
        currentDateTime_ = ServerTime::LocalNow();
        co_return;
    }
    auto request = eng::WebRequest::get(DateTimeURL, eng::WebRequestOptions{0, 256});
    // The wait is bounded by timeOut; how the request ended is read from isError afterwards.
    co_await RequestDeadline::wait(request, timeOut);
    if (request->isError()) {
        Log::warning("Server time not available (" + request->error() + "); using the device clock");
        currentDateTime_ = ServerTime::LocalNow();
        co_return;
    }
    // Parse gives an empty optional for text of another form, and currentDateTime_ then keeps the
    // value it had.
    if (const auto t = ServerTime::Parse(request->text())) {
        currentDateTime_ = *t;
        Log::info("Server time: " + ServerTime::Format(*t));
    } else {
        Log::warning("Server time text is not of the form day-month-year#hour:minute:second; no time stored");
    }
}

void PluginManager::RequestingServerData() {
    step_ = "configuration";
    if (!ServerDataHandler::Instance) {
        Log::error("ServerDataHandler is missing; going on without configuration");
        // Goes straight to the version check, past OnServerDataLoaded, so lastShown keeps its
        // earlier value on this path.
        CheckGameUpdatedVersion();
        return;
    }
    ServerDataHandler::Instance->LoadServerData();
}

// Continues the start-up after LoadServerData and is also registered by name. The configuration
// may still be absent here, in which case only the counter is left alone.
void PluginManager::OnServerDataLoaded() {
    // The counter starts at the full delay, as if the last ad had been shown that long ago: with a
    // delay of 30 it begins at 30, not at 0.
    if (const BaseData* c = config()) lastShown = c->AdsDelay.AdToAdDelay;
    CheckGameUpdatedVersion();
}

// Asks for an update only if everything needed for the comparison is known. A missing
// configuration, bridge, architecture or expected version lets the game go on.
void PluginManager::CheckGameUpdatedVersion() {
    step_ = "version check";
    const BaseData* c = config();
    NimbrelLibHandler_Nimbrel* bridge = NimbrelLibHandler_Nimbrel::Instance;
    if (!c || !bridge) {
        ContinueToGame();
        return;
    }
    const std::optional<std::string> arch = bridge->GetArchitecture();
    std::optional<std::string> expected;
    // Comparing an empty optional with a string gives false, so an unknown architecture falls
    // through to the last branch.
    if (arch == "ARM") {
        if (c->version) expected = c->version->armv7;
    } else if (arch == "X86") {
        if (c->version) expected = c->version->x86;
    } else {
        ContinueToGame();
        return;
    }
    // The texts must be equal, with no ordering of versions: an expected "1.2" against an
    // installed "1.2.0" brings up the dialog, and so does an installed version newer than the
    // expected one.
    if (!expected || *expected == eng::Application::version) {
        ContinueToGame();
        return;
    }
    // The start-up now rests until OnUpdateVersionCancel continues it; nothing here sets a time
    // limit for the answer.
    ShowUpdateVersionDailog();
}

void PluginManager::ShowUpdateVersionDailog() {
    step_ = "update dialog";
    if (NimbrelLibHandler_Nimbrel::Instance)
        NimbrelLibHandler_Nimbrel::Instance->ShowAlertDialog("Please Update The Game To Latest Version!!!", "Update",
                                                             "Cancel", NativeDialogType::UPDATEPOPUP);
}

void PluginManager::OnUpdateVersionCancel() { ContinueToGame(); }

void PluginManager::ContinueToGame() {
    if (continued_) return;  // one way through the start-up, however many answers arrive
    continued_ = true;
    step_ = "menu ad";
    const BaseData* c = config();
    // Only the first entry decides what is prepared before the hand-over. An empty optional equals
    // neither network, so a missing or empty list goes straight to LoadNextScene.
    const std::optional<ADS> first = c && !c->MenuAds.empty() ? std::optional<ADS>(c->MenuAds.front()) : std::nullopt;
    if (first == ADS::NIMBREL) {
        // When the call reports failure, no handler will answer with OnNimbrelAdLoaded, so the
        // start-up moves on by itself instead of waiting. The AdMob branch follows the same rule
        // with OnAdmobInitialized.
        if (!HandlerCalls::call("NimbrelAdHandler_Nimbrel", "Initialize")) LoadNextScene();
    } else if (first == ADS::ADMOB) {
        if (!HandlerCalls::call("AdmobHandler_Nimbrel", "Initialize")) LoadNextScene();
    } else {
        LoadNextScene();
    }
}

void PluginManager::OnNimbrelAdLoaded() { LoadNextScene(); }

void PluginManager::OnAdmobInitialized() { LoadNextScene(); }

// Opens BaseScene, where the menu ad is handled; NextScene is opened from there.
void PluginManager::LoadNextScene() {
    // Answers from the ad handlers can arrive after the hand-over, for instance when AdMob is
    // first initialised in OnDataLoaded. They must not load BaseScene a second time.
    if (handedOver_) return;
    handedOver_ = true;
    step_ = "hand-over";
    // Asked again because the connection may have changed since the probe at the start. The scene
    // is requested either way.
    if (eng::Reachability::current() != eng::NetworkReachability::NotReachable)
        OnDataLoaded();
    else
        Log::info("No network reachability at the hand-over; ad networks not initialised");
    eng::World::current().requestLoad("BaseScene");
}

// Starts the services through their registered names, so this file needs no headers for them. The
// results are not checked, and a service that is absent does not hold up the hand-over.
void PluginManager::OnDataLoaded() {
    HandlerCalls::call("IronSourceHandler", "Initialize");
    HandlerCalls::call("VungleAdHandler_Nimbrel", "Initialize");
    // Queued, so the dispatcher runs it after this method has returned and not between the calls
    // around it.
    MainThread::Call([] { HandlerCalls::call("FacebookHandler_Nimbrel", "Initialize"); });
    HandlerCalls::call("FacebookAdsHandler", "Initialize");
    if (TrackInstallsHandler::Instance)
        TrackInstallsHandler::Instance->Initialize();
    else
        Log::error("TrackInstallsHandler is missing; install not reported");
    const BaseData* c = config();
    // Covers the case ContinueToGame leaves out. With ADMOB first in MenuAds it was already
    // initialised there; with NIMBREL first it is started here, and only if InterstitialAds
    // contains ADMOB.
    if (c && !c->MenuAds.empty() && c->MenuAds.front() == ADS::NIMBREL &&
        std::find(c->InterstitialAds.begin(), c->InterstitialAds.end(), ADS::ADMOB) != c->InterstitialAds.end())
        HandlerCalls::call("AdmobHandler_Nimbrel", "Initialize");
}

// Writes both default documents to the log as JSON text; the configuration in use is not touched.
void PluginManager::CreateDefaultServerJSON() {
    Log::info("CommonData: " + CommonData::CreateDefault().ToDocument().dump());
    Log::info("BaseData: " + BaseData::CreateDefault().ToDocument().dump());
}

// ---------------------------------------------------------------- bridge and store

void PluginManager::ShowLoading() {
    // The bridge may be absent; this call and the others to it in this section are then dropped
    // without a log entry.
    if (auto* b = NimbrelLibHandler_Nimbrel::Instance) b->ShowLoading();
}

void PluginManager::DismissLoading() {
    if (auto* b = NimbrelLibHandler_Nimbrel::Instance) b->DismissLoading();
}

void PluginManager::ShowToast(const std::string& msg) {
    if (auto* b = NimbrelLibHandler_Nimbrel::Instance) b->ShowToast(msg);
}

// The leading :: names the global enum type, which the member function of the same name hides
// inside the class.
void PluginManager::NativeShare(::NativeShare nativeShare) {
    if (auto* b = NimbrelLibHandler_Nimbrel::Instance) b->NativeSharing(nativeShare);
}

void PluginManager::RateUS() { eng::Application::OpenURL("market://details?id=" + eng::Application::identifier); }

void PluginManager::MoreGames() {
    const ServerDataHandler* h = ServerDataHandler::Instance;
    if (!h || !h->CommonData) return;
    const std::string& target = h->CommonData->MoreGames;
    // A dot marks a package name: "com.example.game" opens that game's store page, while "Example
    // Games" becomes a search for the publisher.
    if (target.find('.') != std::string::npos)
        eng::Application::OpenURL("market://details?id=" + target);
    else
        eng::Application::OpenURL("market://search?q=pub:" + target);
}

void PluginManager::OnPromoCodeSuccess(int) { ShowToast("Promo Code Applied Successfully..!"); }

void PluginManager::OnSignIn(bool isSignIn) {
    if (BridgeManager_Nimbrel::Instance) BridgeManager_Nimbrel::Instance->OnSignInEvent(isSignIn);
}

// Reports through the same event as OnSignIn and passes the flag on as received, so the caller has
// to send false for a sign-out.
void PluginManager::OnSignOut(bool isSignIn) {
    if (BridgeManager_Nimbrel::Instance) BridgeManager_Nimbrel::Instance->OnSignInEvent(isSignIn);
}

// ---------------------------------------------------------------- services built elsewhere

bool PluginManager::forward(std::string_view method, const nlohmann::json& arg, bool fromMessage) {
    // Searches this object first and then its children, depth first, for a live component whose
    // class registers the method; the first one found gets the call. The result is true when a
    // service was called or the message reaches one by itself, and false when there is none.
    eng::GameObject* own = gameObject();
    eng::Component* target = nullptr;
    bool reachedByMessage = false;
    forSubtree(own, [&](eng::GameObject* o) {
        // forSubtree would still visit the siblings after a hit; this test keeps a later component
        // from replacing the first one.
        if (target || reachedByMessage) return false;
        for (const auto& c : o->components()) {
            // Skipping this component is essential: it registers the same names for messages, so
            // it would find itself and forward without end. Components that are no longer alive or
            // have no class information are passed over too.
            if (c.get() == this || !c->lifetime().alive() || !c->classInfo() || !c->classInfo()->method(method))
                continue;
            // A message sent to this object is also delivered to its other components, so a
            // service sitting here gets it directly. Calling it as well would run the request
            // twice, for example showing two ads. Services on child objects still need the call.
            if (fromMessage && o == own) {
                reachedByMessage = true;
                return false;
            }
            target = c.get();
            return false;
        }
        return true;
    });
    if (reachedByMessage) return true;
    if (!target) {
        Log::warning("PluginManager." + std::string(method) + ": no service for it in this build");
        return false;
    }
    // Called after the search is over, so the service may change the object tree without
    // disturbing the walk.
    eng::Registry::call(*target, method, arg);
    return true;
}

// The request methods below ignore the result of forward: a missing service costs a warning in the
// log and nothing else. A nullptr argument becomes JSON null, meaning no argument.
void PluginManager::RequestInterstitial() { forward(kRequestInterstitial, nullptr, false); }
void PluginManager::RequestRewardedVideoAd() { forward(kRequestRewardedVideoAd, nullptr, false); }
void PluginManager::ShowLevelCompletedInterstitialAd() { forward(kShowLevelCompleted, nullptr, false); }
void PluginManager::ShowLevelFailedInterstitialAd() { forward(kShowLevelFailed, nullptr, false); }
void PluginManager::ShowPauseToHomeInterstitalAd() { forward(kShowPauseToHome, nullptr, false); }
void PluginManager::ShowRewardedVideoAd(RewardType_Nimbrel placement) {
    // Enum values travel as plain integers, so their numbers are part of the agreement with the
    // service and must not be reordered.
    forward(kShowRewardedVideoAd, static_cast<int>(placement), false);
}
void PluginManager::PushScoreToLeaderboard(long long score) { forward(kPushScore, score, false); }
// Shares the method name with the overload above, so the service must accept both forms: a bare
// number such as 1200, or an object such as {"id": "a", "score": 1200}.
void PluginManager::PushScoreToLeaderboard(const std::string& id, long long score) {
    forward(kPushScore, nlohmann::json{{"id", id}, {"score", score}}, false);
}
void PluginManager::UnlockAchievment(const std::string& id) { forward(kUnlockAchievment, id, false); }
void PluginManager::GoogleSignIn() { forward(kGoogleSignIn, nullptr, false); }
void PluginManager::SignOut() { forward(kSignOut, nullptr, false); }
// Writes to AdMediation directly instead of going through forward. The value is replaced, not
// queued, so the last caller wins.
void PluginManager::SetLoadedAd(ADS ads) {
    if (AdMediation::Instance)
        AdMediation::Instance->LoadedAd = ads;
    else
        Log::warning("PluginManager.SetLoadedAd: no ad mediation in this build");
}
void PluginManager::ShowLeaderboard() { forward(kShowLeaderboard, nullptr, false); }
void PluginManager::ShowAcheivments() { forward(kShowAcheivments, nullptr, false); }
void PluginManager::GoogleSignInOnStart() { forward(kGoogleSignInOnStart, nullptr, false); }
void PluginManager::ShowRatePopUp(std::optional<int> levelNumber) {
    // No level is sent as null, which stays distinct from level 0, sent as the number 0.
    // ShowSharePopUp does the same.
    forward(kShowRatePopUp, levelNumber ? nlohmann::json(*levelNumber) : nlohmann::json(), false);
}
void PluginManager::ShowSharePopUp(std::optional<int> levelNumber) {
    forward(kShowSharePopUp, levelNumber ? nlohmann::json(*levelNumber) : nlohmann::json(), false);
}
void PluginManager::FacebookLogin(const nlohmann::json& signInType) { forward(kFacebookLogin, signInType, false); }
// The four overloads reach one service method in two shapes: the page alone, or an object with
// page and levelNo.
void PluginManager::SetReachedPage(const nlohmann::json& page) { forward(kSetReachedPage, page, false); }
void PluginManager::SetReachedPage(AnalyticsHandler_Nimbrel::Page page) {
    forward(kSetReachedPage, static_cast<int>(page), false);
}
void PluginManager::SetReachedPage(AnalyticsHandler_Nimbrel::Page page, int levelNo) {
    // The nested braces become a JSON object, not an array, because each inner pair starts with a
    // string: page 2 and level 7 give {"page": 2, "levelNo": 7}.
    forward(kSetReachedPage, {{"page", static_cast<int>(page)}, {"levelNo", levelNo}}, false);
}
void PluginManager::SetReachedPage(const nlohmann::json& page, int levelNo) {
    forward(kSetReachedPage, {{"page", page}, {"levelNo", levelNo}}, false);
}
void PluginManager::ShowPromoPage(const nlohmann::json& texts) { forward(kShowPromoPage, texts, false); }

// ---------------------------------------------------------------- registration

void PluginManager::Reflect(eng::ClassBuilder<PluginManager>& c) {
    c.field("CommonDataURL", &PluginManager::CommonDataURL);
    c.field("BaseDataURL", &PluginManager::BaseDataURL);
    c.field("isPotraitGame", &PluginManager::isPotraitGame);
    c.field("NextScene", &PluginManager::NextScene);
    c.field("DateTimeURL", &PluginManager::DateTimeURL);
    c.field("timeOut", &PluginManager::timeOut);
    c.field("lastShown", &PluginManager::lastShown);
    c.field("isInternetAvailable", &PluginManager::isInternetAvailable);
    // The empty setter drops whatever is written, which makes the property read-only. The text is
    // formed at each read, so it follows the running clock; startupStep below is built the same
    // way.
    c.property<std::string>(
        "CurrentDateTime", [](const PluginManager& p) { return ServerTime::Format(p.CurrentDateTime()); },
        [](PluginManager&, std::string) {});
    c.property<std::string>(
        "startupStep", [](const PluginManager& p) { return p.step_; }, [](PluginManager&, std::string) {});

    // These names are how handlers report back to the start-up, so they have to match the strings
    // the senders use.
    c.method("OnServerDataLoaded", &PluginManager::OnServerDataLoaded);
    c.method("OnUpdateVersionCancel", &PluginManager::OnUpdateVersionCancel);
    c.method("OnNimbrelAdLoaded", &PluginManager::OnNimbrelAdLoaded);
    c.method("OnAdmobInitialized", &PluginManager::OnAdmobInitialized);
    c.method("CreateDefaultServerJSON", &PluginManager::CreateDefaultServerJSON);

    c.method("ShowLoading", &PluginManager::ShowLoading);
    c.method("DismissLoading", &PluginManager::DismissLoading);
    c.method("ShowToast", &PluginManager::ShowToast);
    c.method("NativeShare", &PluginManager::NativeShare);
    c.method("MoreGames", &PluginManager::MoreGames);
    c.method("RateUS", &PluginManager::RateUS);
    c.method("OnPromoCodeSuccess", &PluginManager::OnPromoCodeSuccess);

    // Forwarded operations are bound to fromMessage and not to the typed methods, as forward
    // treats a message differently from a direct call. It also avoids naming overloaded methods
    // such as SetReachedPage, whose address alone would be ambiguous.
    c.method(kRequestInterstitial, &PluginManager::fromMessage<kRequestInterstitial>);
    c.method(kRequestRewardedVideoAd, &PluginManager::fromMessage<kRequestRewardedVideoAd>);
    c.method(kShowLevelCompleted, &PluginManager::fromMessage<kShowLevelCompleted>);
    c.method(kShowLevelFailed, &PluginManager::fromMessage<kShowLevelFailed>);
    c.method(kShowPauseToHome, &PluginManager::fromMessage<kShowPauseToHome>);
    c.method(kShowRewardedVideoAd, &PluginManager::fromMessage<kShowRewardedVideoAd>);
    c.method(kPushScore, &PluginManager::fromMessage<kPushScore>);
    c.method(kShowLeaderboard, &PluginManager::fromMessage<kShowLeaderboard>);
    c.method(kShowAcheivments, &PluginManager::fromMessage<kShowAcheivments>);
    c.method(kGoogleSignInOnStart, &PluginManager::fromMessage<kGoogleSignInOnStart>);
    c.method(kUnlockAchievment, &PluginManager::fromMessage<kUnlockAchievment>);
    c.method(kGoogleSignIn, &PluginManager::fromMessage<kGoogleSignIn>);
    c.method(kSignOut, &PluginManager::fromMessage<kSignOut>);
    // Bound directly, like OnSignIn and OnSignOut, because these three do their work without going
    // through forward.
    c.method("SetLoadedAd", &PluginManager::SetLoadedAd);
    c.method("OnSignIn", &PluginManager::OnSignIn);
    c.method("OnSignOut", &PluginManager::OnSignOut);
    c.method(kShowRatePopUp, &PluginManager::fromMessage<kShowRatePopUp>);
    c.method(kShowSharePopUp, &PluginManager::fromMessage<kShowSharePopUp>);
    c.method(kFacebookLogin, &PluginManager::fromMessage<kFacebookLogin>);
    c.method(kSetReachedPage, &PluginManager::fromMessage<kSetReachedPage>);
    c.method(kShowPromoPage, &PluginManager::fromMessage<kShowPromoPage>);
}
