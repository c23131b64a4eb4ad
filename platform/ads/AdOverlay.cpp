#include "platform/ads/AdOverlay.h"

#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/ButtonDispatcher.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"

namespace platform::ads {

namespace {

constexpr int kSortingOrder = 900;  // above the game's canvases, below the native component's layers
const glm::vec4 kBackdrop{0.06f, 0.08f, 0.14f, 1};
const glm::vec4 kCard{0.15f, 0.2f, 0.32f, 1};
const glm::vec4 kAccent{0.98f, 0.75f, 0.15f, 1};

eng::GameObject* image(eng::GameObject* parent, const std::string& name, float x, float y, glm::vec2 size,
                       const glm::vec4& colour) {
    eng::GameObject* o = eng::World::current().createObject(name, parent);
    o->transform().setLocalPosition({x, y, 0});
    auto* img = o->AddComponent<eng::UIImage>();
    img->size = size;
    img->color = colour;
    return o;
}

}  // namespace

AdOverlay::~AdOverlay() { hide(); }

eng::GameObject* AdOverlay::text(eng::GameObject* parent, const std::string& name, const std::string& s, float x,
                                 float y, float fontSize, float width) {
    eng::GameObject* o = eng::World::current().createObject(name, parent);
    o->transform().setLocalPosition({x, y, 0});
    auto* t = o->AddComponent<eng::UIText>();
    t->text = s;
    t->fontSize = fontSize;
    t->size = {width, fontSize * 1.6f};
    t->raycastTarget = false;
    return o;
}

void AdOverlay::show(const std::string& network, const std::string& kind, const eng::Component& closer) {
    hide();
    eng::World& w = eng::World::current();
    eng::GameObject* root = w.createObject("AdOverlay");
    w.dontDestroyOnLoad(root);
    root->AddComponent<eng::Canvas>()->sortingOrder = kSortingOrder;
    root_ = root;

    // The backdrop takes every press, so nothing of the game underneath is pressed through it.
    eng::GameObject* backdrop = image(root, "Backdrop", 0, 0, {1280, 800}, kBackdrop);
    image(backdrop, "Card", 0, 0.3f, {760, 420}, kCard);
    text(backdrop, "Network", network, 0, 1.6f, 72, 720);
    text(backdrop, "Kind", kind, 0, 0.6f, 40, 720);
    text(backdrop, "Note", "Test advert - this is a stand-in for the network's service", 0, -0.4f, 22, 720);
    countdown_ = text(backdrop, "Countdown", "", 0, -1.2f, 28, 720);

    eng::GameObject* close = image(root, "Close", 5.2f, 3.3f, {180, 70}, kAccent);
    auto* button = close->AddComponent<eng::UIButton>();
    button->onClick.push_back({closer.gameObject()->path(), closer.className(), "CloseAd", ""});
    auto* label = text(close, "Label", "Close", 0, 0, 30, 170)->GetComponent<eng::UIText>();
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
    if (eng::GameObject* c = close_.get())
        if (c->activeSelf() != closable) c->SetActive(closable);
}

void AdOverlay::hide() {
    if (eng::GameObject* r = root_.get()) eng::World::current().destroy(r);
    root_ = nullptr;
    countdown_ = nullptr;
    close_ = nullptr;
    if (active_ == this) active_ = nullptr;
}

bool AdOverlay::closableShown() {
    if (!active_ || !active_->root_) return false;
    eng::GameObject* close = active_->close_.get();
    return close && close->activeSelf();
}

bool AdOverlay::closeShown() {
    if (!closableShown()) return false;
    auto* button = active_->close_->GetComponent<eng::UIButton>();
    if (!button) return false;
    eng::ButtonDispatcher::press(*button);
    return true;
}

}  // namespace platform::ads
