// "BaseScene"'s menu ad: walks BaseData.MenuAds from the top, showing the start-up AdMob
// interstitial when it is loaded or the self-promotion image when its file is there and the
// promoted game is not installed, and opens the game's first scene (PluginManager.NextScene)
// when the ad is closed, when the player comes back from the store page, or when there is
// nothing to show. Only the first visit of a run shows a menu ad.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Singleton.h"

namespace eng {
template <class T>
class ClassBuilder;
class GameObject;
}  // namespace eng

class MenuAdHandler_Nimbrel : public eng::Singleton<MenuAdHandler_Nimbrel> {
public:
    static inline bool isAdLoaded = false;
    // The picture name the decoded promotion image is shown under.
    static inline const std::string PictureName = "nimbrel_ad";

    int32_t PresentAdIndex = 0;
    int32_t TotalAdsCount = 0;
    eng::Ref<eng::GameObject> MenuAd;  // the panel, inactive until an image is shown
    eng::Ref<eng::GameObject> menuAd;  // the image element inside the panel

    void LoadMenuAd();
    void LoadAd();
    eng::RoutineHandle LoadNimbrelAd();
    void LoadGameScene();
    void OnAdClick();
    void Close();
    void DisableMenuAd();
    void ShowInterstitial();
    void ShowRewardedVideo();
    void RequestInterstitial();
    void Purchase();

    void Start() override;
    void OnApplicationPause(bool paused) override;
    static void Reflect(eng::ClassBuilder<MenuAdHandler_Nimbrel>& c);

private:
    eng::Routine loadNimbrelAd();
    static void loadLocalData();
    void intoGame();

    bool leaving_ = false;
};
