/*
 * Builds the advert's canvas, updates its countdown and close button, and destroys it again.
 * show() starts with the close button hidden, and setClosable() reveals it when the client allows.
 * The static active_ points to the overlay shown last, which lets the Back key find it without
 * knowing the network.
 */
#include "platform/ads/AdOverlay.h"

#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/ButtonDispatcher.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIBuilders.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"

namespace platform::ads {

namespace {

constexpr int kSortingOrder = 900;  // above the game's canvases, below the native component's layers
const glm::vec4 kBackdrop{0.06f, 0.08f, 0.14f, 1};
const glm::vec4 kCard{0.15f, 0.2f, 0.32f, 1};
const glm::vec4 kAccent{0.98f, 0.75f, 0.15f, 1};

}  // namespace

AdOverlay::~AdOverlay() { hide(); }

void AdOverlay::show(const std::string& network, const std::string& kind, const eng::Component& closer) {
    // Removes what an earlier show() built, so one overlay never owns two canvases.
    hide();
    eng::World& w = eng::World::current();
    eng::GameObject* root = w.createObject("AdOverlay");
    w.dontDestroyOnLoad(root);
    root->AddComponent<eng::Canvas>()->sortingOrder = kSortingOrder;
    root_ = root;

    // The backdrop takes every press, so nothing of the game underneath is pressed through it.
    eng::GameObject* backdrop = eng::ui::addImage(root, "Backdrop", {0, 0}, {1280, 800}, kBackdrop)->gameObject();
    eng::ui::addImage(backdrop, "Card", {0, 0.3f}, {760, 420}, kCard);
    eng::ui::addLabel(backdrop, "Network", network, {0, 1.6f}, 72, 720);
    eng::ui::addLabel(backdrop, "Kind", kind, {0, 0.6f}, 40, 720);
    eng::ui::addLabel(backdrop, "Note", "Test advert - this is a stand-in for the network's service", {0, -0.4f}, 22,
                      720);
    countdown_ = eng::ui::addLabel(backdrop, "Countdown", "", {0, -1.2f}, 28, 720)->gameObject();

    eng::GameObject* close = eng::ui::addImage(root, "Close", {5.2f, 3.3f}, {180, 70}, kAccent)->gameObject();
    auto* button = close->AddComponent<eng::UIButton>();
    // The client is bound by object path, class name and method name rather than by pointer, so
    // its class must have CloseAd registered, as reflectSettings does.
    button->onClick.push_back({closer.gameObject()->path(), closer.className(), "CloseAd", ""});
    auto* label = eng::ui::addLabel(close, "Label", "Close", {0, 0}, 30, 170);
    label->color = {0.1f, 0.1f, 0.1f, 1};
    label->outline = false;
    close->SetActive(false);
    close_ = close;
    active_ = this;
}

void AdOverlay::setCountdown(const std::string& s) {
    if (eng::GameObject* c = countdown_.get())
        if (auto* t = c->GetComponent<eng::UIText>()) t->text = s;
}

void AdOverlay::setClosable(bool closable) {
    // Touches the object only on a change, so the client may call this repeatedly with the same
    // value.
    if (eng::GameObject* c = close_.get())
        if (c->activeSelf() != closable) c->SetActive(closable);
}

void AdOverlay::hide() {
    if (eng::GameObject* r = root_.get()) eng::World::current().destroy(r);
    root_ = nullptr;
    countdown_ = nullptr;
    close_ = nullptr;
    // Another overlay may have become active since; hiding this one must not make the Back key
    // lose that one.
    if (active_ == this) active_ = nullptr;
}

bool AdOverlay::closableShown() {
    if (!active_ || !active_->root_) return false;
    eng::GameObject* close = active_->close_.get();
    return close && close->activeSelf();
}

// Presses the real button instead of closing the advert directly, so the Back key and a tap take
// the same route through CloseAd. The check first guarantees that active_ and close_ can be
// dereferenced.
bool AdOverlay::closeShown() {
    if (!closableShown()) return false;
    auto* button = active_->close_->GetComponent<eng::UIButton>();
    if (!button) return false;
    eng::ButtonDispatcher::press(*button);
    return true;
}

}  // namespace platform::ads
