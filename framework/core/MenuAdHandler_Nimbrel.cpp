/*
 * Takes the start scene either to a menu ad or straight on to the game. Start calls LoadMenuAd,
 * which sorts out the cases with no ad, and LoadAd then walks the configured list from
 * PresentAdIndex. Ways out of the scene end in LoadGameScene, where leaving_ lets one scene
 * request through per instance. The static isAdLoaded outlives the instance, so a later visit goes
 * directly to the game. LoadGameScene does not load the local game data itself: intoGame, Close
 * and the failed image step do that just before calling it.
 */
#include "framework/core/MenuAdHandler_Nimbrel.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Reachability.h"
#include "engine/reflect/Registry.h"
#include "engine/render/PictureLibrary.h"
#include "engine/ui/UIElement.h"
#include "framework/core/AdMediation.h"
#include "framework/core/AdNetwork.h"
#include "framework/core/BaseData.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/HandlerCalls.h"
#include "framework/core/MainThread.h"
#include "framework/core/NimbrelAdHandler_Nimbrel.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"

using eng::Log;

namespace {

// Gives a borrowed pointer, null while there is no ServerDataHandler or it holds no CommonData;
// callers must test it and must not keep it.
const CommonData* common() {
    const ServerDataHandler* h = ServerDataHandler::Instance;
    return h && h->CommonData ? h->CommonData.get() : nullptr;
}

bool reachable() { return eng::Reachability::current() != eng::NetworkReachability::NotReachable; }

}  // namespace

// Static, so that the queued step in loadNimbrelAd can run it even when the component is already
// gone.
void MenuAdHandler_Nimbrel::loadLocalData() {
    if (GameDataHandler::Instance) GameDataHandler::Instance->NoInternetLoadGameData();
}

void MenuAdHandler_Nimbrel::intoGame() {
    loadLocalData();
    LoadGameScene();
}

void MenuAdHandler_Nimbrel::Start() {
    if (!reachable()) {
        intoGame();
        return;
    }
    LoadMenuAd();
}

void MenuAdHandler_Nimbrel::LoadMenuAd() {
    const CommonData* c = common();
    // One branch of the conditional is a temporary, so the result is one too: a copy of the list
    // or an empty vector. The const reference keeps it alive until the method ends.
    const auto& excluded = c ? c->MenuAd.excludeMenuAds : std::vector<std::string>{};
    const bool excludedHere =
        std::find(excluded.begin(), excluded.end(), eng::Application::identifier) != excluded.end();
    if (!c || excludedHere || isAdLoaded) {
        intoGame();
        return;
    }
    const BaseData* b = AdMediation::config();
    // Without BaseData the count is 0, so the range check in LoadAd fails at once and the game
    // opens.
    TotalAdsCount = b ? static_cast<int32_t>(b->MenuAds.size()) : 0;
    LoadAd();
}

void MenuAdHandler_Nimbrel::LoadAd() {
    const BaseData* b = AdMediation::config();
    // A loop in place of the walk's recursion: an unloaded AdMob entry moves on to the next.
    for (;;) {
        // The index and the count are registered fields and can be changed from outside, so the
        // index is checked against the real list size as well. With two entries, index 2 means the
        // walk is over.
        if (!b || PresentAdIndex < 0 || PresentAdIndex >= TotalAdsCount ||
            PresentAdIndex >= static_cast<int32_t>(b->MenuAds.size())) {
            intoGame();
            return;
        }
        const ADS entry = b->MenuAds[PresentAdIndex];
        if (entry == ADS::ADMOB) {
            // In a scene with an index other than 1 the walk stops here, with no ad shown and no
            // scene requested.
            if (eng::World::current().sceneIndex() != 1) return;
            AdNetwork* admob = AdNetwork::find(ADS::ADMOB);
            if (admob && admob->ready(AdFormat::Interstitial)) {
                admob->show(AdFormat::Interstitial);
                isAdLoaded = true;
                // The start-up's interstitial is in the mediation's pipeline too; shown here it
                // is used up, and left there it would refuse the game's first request.
                if (AdMediation* m = AdMediation::Instance; m && m->LoadedAd == ADS::ADMOB) m->LoadedAd = ADS::NONE;
                return;
            }
            // Only an AdMob entry that is not ready moves the walk on. With the list ADMOB,
            // NIMBREL and no interstitial loaded, the index goes from 0 to 1 and the image is
            // tried next.
            PresentAdIndex += 1;
            continue;
        }
        if (entry == ADS::NIMBREL) {
            LoadNimbrelAd();
            // Set without waiting for the routine's result, so a visit whose image turns out to be
            // missing also counts as the one menu ad of the run.
            isAdLoaded = true;
            return;
        }
        // An entry of another kind ends the walk; the entries after it are not tried.
        intoGame();
        return;
    }
}

eng::RoutineHandle MenuAdHandler_Nimbrel::LoadNimbrelAd() { return StartCoroutine(loadNimbrelAd()); }

eng::Routine MenuAdHandler_Nimbrel::loadNimbrelAd() {
    const CommonData* c = common();
    const std::string package = c ? c->MenuAd.NimbrelAd.PackageName : std::string();
    NimbrelLibHandler_Nimbrel* bridge = NimbrelLibHandler_Nimbrel::Instance;
    const std::string path = NimbrelAdHandler_Nimbrel::ImagePath();
    std::error_code ec;
    eng::Image image;
    std::string why;
    // The error_code overload does not throw; a path that cannot be examined counts as a missing
    // image. The tests run from cheap to costly, and the file is decoded only when the first two
    // have passed.
    bool show = std::filesystem::exists(path, ec);
    if (!show)
        why = "no promotion image";
    else if (bridge && bridge->IsGameAlreadyInstalled(package))
        why = "the promoted game is installed", show = false;
    else if (!NimbrelAdHandler_Nimbrel::ReadImage(path, image, &why))
        show = false;
    if (!show) {
        Log::info("No menu ad: " + why);
        eng::Ref<MenuAdHandler_Nimbrel> self(this);
        // The exit goes through the dispatcher. The local data is loaded in either case, but the
        // scene is requested only if the component still exists when the queue is drained.
        MainThread::Call([self] {
            loadLocalData();
            if (MenuAdHandler_Nimbrel* h = self.get()) h->LoadGameScene();
        });
        co_return;
    }
    // The picture is registered before the element names it, and the panel is switched on last, so
    // the image is in place when the panel appears.
    eng::PictureLibrary::setImage(PictureName, std::move(image));
    if (eng::GameObject* o = menuAd.get())
        if (auto* img = o->GetComponent<eng::UIImage>()) img->picture = PictureName;
    if (eng::GameObject* panel = MenuAd.get()) panel->SetActive(true);
    Log::info("Menu ad shown");
    co_await eng::NextFrame{};
}

void MenuAdHandler_Nimbrel::LoadGameScene() {
    // Close can be reached from the panel and again from OnApplicationPause; the second request
    // stops here.
    if (leaving_) return;
    leaving_ = true;
    if (eng::Component* unity = HandlerCalls::find("UnityAdsHandler_Nimbrel"))
        eng::Registry::call(*unity, "Initialize");
    const std::string next = PluginManager::Instance ? PluginManager::Instance->NextScene : std::string();
    if (next.empty()) {
        Log::error("BaseScene: no PluginManager.NextScene to open");
        return;
    }
    eng::World::current().requestLoad(next);
}

void MenuAdHandler_Nimbrel::OnAdClick() {
    const CommonData* c = common();
    if (!c) return;
    eng::Application::OpenURL("market://details?id=" + c->MenuAd.NimbrelAd.PackageName);
}

void MenuAdHandler_Nimbrel::Close() {
    loadLocalData();
    LoadGameScene();
    DisableMenuAd();
}

void MenuAdHandler_Nimbrel::DisableMenuAd() {
    if (eng::GameObject* panel = MenuAd.get()) panel->SetActive(false);
}

// Acts on the return to the app only. After OnAdClick has opened the store, coming back with the
// panel still active closes the ad and goes on to the game; with the panel inactive, or in another
// scene, nothing happens.
void MenuAdHandler_Nimbrel::OnApplicationPause(bool paused) {
    if (paused) return;
    eng::GameObject* panel = MenuAd.get();
    if (eng::World::current().sceneName() == "BaseScene" && panel && panel->activeSelf()) Close();
}

void MenuAdHandler_Nimbrel::ShowInterstitial() {
    if (PluginManager::Instance) PluginManager::Instance->ShowLevelCompletedInterstitialAd();
}

void MenuAdHandler_Nimbrel::ShowRewardedVideo() {
    if (PluginManager::Instance) PluginManager::Instance->ShowRewardedVideoAd(RewardType_Nimbrel::Revive);
}

void MenuAdHandler_Nimbrel::RequestInterstitial() {
    if (PluginManager::Instance) PluginManager::Instance->RequestInterstitial();
}

void MenuAdHandler_Nimbrel::Purchase() {
    if (NimbrelLibHandler_Nimbrel::Instance) NimbrelLibHandler_Nimbrel::Instance->NativeSharing(NativeShare::COMMON);
}

// The strings are the names other code uses to reach these members, so renaming one here breaks
// its callers without a compile error.
void MenuAdHandler_Nimbrel::Reflect(eng::ClassBuilder<MenuAdHandler_Nimbrel>& c) {
    c.field("PresentAdIndex", &MenuAdHandler_Nimbrel::PresentAdIndex);
    c.field("TotalAdsCount", &MenuAdHandler_Nimbrel::TotalAdsCount);
    c.field("MenuAd", &MenuAdHandler_Nimbrel::MenuAd);
    c.field("menuAd", &MenuAdHandler_Nimbrel::menuAd);
    c.staticField("isAdLoaded", &MenuAdHandler_Nimbrel::isAdLoaded, false);
    c.method("LoadMenuAd", &MenuAdHandler_Nimbrel::LoadMenuAd);
    c.method("LoadAd", &MenuAdHandler_Nimbrel::LoadAd);
    c.method("LoadGameScene", &MenuAdHandler_Nimbrel::LoadGameScene);
    c.method("OnAdClick", &MenuAdHandler_Nimbrel::OnAdClick);
    c.method("Close", &MenuAdHandler_Nimbrel::Close);
    c.method("DisableMenuAd", &MenuAdHandler_Nimbrel::DisableMenuAd);
    c.method("ShowInterstitial", &MenuAdHandler_Nimbrel::ShowInterstitial);
    c.method("ShowRewardedVideo", &MenuAdHandler_Nimbrel::ShowRewardedVideo);
    c.method("RequestInterstitial", &MenuAdHandler_Nimbrel::RequestInterstitial);
    c.method("Purchase", &MenuAdHandler_Nimbrel::Purchase);
}
