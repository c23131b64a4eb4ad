// The full-screen advert a stand-in network shows: a layout canvas above every other
// interface (sorting order 900) naming the network and the kind of ad, with a countdown and a
// close button that appears when the ad may be closed. The button runs the client's
// "CloseAd" as a scene binding would. Built at run time on a root object of its own that
// survives scene loads; headless runs build the same objects, they are just not drawn.
#pragma once
#include <string>

#include "engine/core/Ref.h"

namespace eng {
class GameObject;
class Component;
}  // namespace eng

namespace platform::ads {

class AdOverlay {
public:
    AdOverlay() = default;
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;
    ~AdOverlay();

    // `closer` is the client whose CloseAd the close button calls.
    void show(const std::string& network, const std::string& kind, const eng::Component& closer);
    void setCountdown(const std::string& text);
    void setClosable(bool closable);
    void hide();

    bool shown() const { return root_.get() != nullptr; }
    eng::GameObject* root() const { return root_.get(); }

    // For the Back key: whether a full-screen advert the player may close now is on screen,
    // and closing it as its close button would (false when there is none to close).
    static bool closableShown();
    static bool closeShown();

private:
    eng::Ref<eng::GameObject> root_;
    eng::Ref<eng::GameObject> countdown_;
    eng::Ref<eng::GameObject> close_;
    static inline AdOverlay* active_ = nullptr;
};

}  // namespace platform::ads
