// AdMob's banner for one ad unit, in the standard (320 x 50) or medium-rectangle (300 x 250)
// size, at the top, the bottom or a custom position in the service's units (density-
// independent pixels from the top-left, kept on screen). LoadAd, then OnAdLoaded or
// OnAdFailedToLoad; a loaded banner is drawn while shown. Logged as "ads: AdMob ... banner".
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdMobClient.h"

namespace eng {
class GameObject;
}

namespace platform::ads {

enum class AdSize { Banner, MediumRectangle };
enum class AdPosition { Top, Bottom, Custom };

class AdMobBannerView : public std::enable_shared_from_this<AdMobBannerView> {
public:
    AdMobBannerView(std::string adUnitId, AdSize size, AdPosition position);
    AdMobBannerView(std::string adUnitId, AdSize size, int x, int y);
    ~AdMobBannerView();

    AdEvent<> OnAdLoaded;
    AdEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    bool isLoaded() const { return loaded_; }
    bool isShown() const { return shown_; }
    AdSize size() const { return size_; }
    // Centre of the drawn banner in reference pixels from the bottom-left (1280 x 800 page).
    glm::vec2 centre() const;

private:
    void draw();
    void undraw();

    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    glm::ivec2 custom_{0, 0};
    std::atomic<bool> loaded_{false};
    bool shown_ = true;  // a new banner shows itself once it has loaded
    bool destroyed_ = false;
    eng::Ref<eng::GameObject> drawn_;
};

}  // namespace platform::ads
