/*
 * Loads, places and draws one AdMob banner. A load takes its planned answer from the client at
 * once, then queues two delayed steps: one sets loaded_ and raises the event, the other draws on
 * the main thread. Both hold weak pointers, so a banner not owned by a shared_ptr would never get
 * its answer. draw() checks all the state flags itself, so Show and the load may come in either
 * order.
 */
#include "platform/ads/AdMobBannerView.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIElement.h"

namespace platform::ads {

namespace {
glm::vec2 pixels(AdSize s) { return s == AdSize::Banner ? glm::vec2(320, 50) : glm::vec2(300, 250); }
}  // namespace

AdMobBannerView::AdMobBannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

AdMobBannerView::AdMobBannerView(std::string adUnitId, AdSize size, int x, int y)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(AdPosition::Custom), custom_(x, y) {}

AdMobBannerView::~AdMobBannerView() { undraw(); }

// Custom coordinates count down from the top-left while the result counts up from the bottom-left,
// hence the flip of y. A 320 x 50 banner asked for at (2000, 10) has its left edge clamped to 960
// and its centre at (1120, 765).
glm::vec2 AdMobBannerView::centre() const {
    const glm::vec2 s = pixels(size_);
    switch (position_) {
        case AdPosition::Top:
            return {640, 800 - s.y / 2};
        case AdPosition::Bottom:
            return {640, s.y / 2};
        case AdPosition::Custom:
            break;
    }
    // The service keeps a banner wholly on screen, so far-off positions end at the edge.
    const float left = std::clamp(static_cast<float>(custom_.x), 0.0f, 1280 - s.x);
    const float top = std::clamp(static_cast<float>(custom_.y), 0.0f, 800 - s.y);
    return {left + s.x / 2, 800 - top - s.y / 2};
}

void AdMobBannerView::LoadAd(const AdRequest&) {
    AdMobClient* client = AdMobClient::Instance;
    if (!client || destroyed_) {
        OnAdFailedToLoad.invoke({"AdMob is not available"});
        return;
    }
    client->logEvent("load banner");
    const FillPlan::Answer answer = client->nextAnswer(AdKind::Interstitial);
    if (answer == FillPlan::Answer::Silent) return;
    std::weak_ptr<AdMobBannerView> self = weak_from_this();
    // The raw client pointer is usable here because later() drops the answer when the client goes
    // away first; the banner itself may be gone, hence the weak pointer.
    client->later([self, answer, client] {
        auto b = self.lock();
        if (!b || b->destroyed_) return;
        if (answer == FillPlan::Answer::Fill) {
            b->loaded_ = true;
            client->logEvent("fill banner");
            b->OnAdLoaded.invoke();
        } else {
            client->logEvent("fail banner");
            b->OnAdFailedToLoad.invoke({"No fill"});
        }
    });
    // A loaded banner shows itself; drawing belongs to the main thread.
    client->laterOnMain([self] {
        if (auto b = self.lock()) b->draw();
    });
}

void AdMobBannerView::Show() {
    shown_ = true;
    draw();
}

void AdMobBannerView::Hide() {
    shown_ = false;
    // Only a banner that was really drawn logs a close, so hiding one still loading stays quiet.
    if (drawn_ && AdMobClient::Instance) AdMobClient::Instance->logEvent("close banner");
    undraw();
}

void AdMobBannerView::Destroy() {
    // Set before Hide() so that pending answers and any later draw() find the banner finished.
    destroyed_ = true;
    Hide();
}

void AdMobBannerView::draw() {
    if (!shown_ || !loaded_ || destroyed_ || drawn_) return;
    eng::World& w = eng::World::current();
    eng::GameObject* root = w.createObject("AdMobBanner");
    w.dontDestroyOnLoad(root);
    // Below the full-screen advert's 900, so an advert covers the banner.
    root->AddComponent<eng::Canvas>()->sortingOrder = 850;
    const glm::vec2 c = centre();
    eng::GameObject* img = w.createObject("Banner", root);
    // The canvas has its origin in the middle of the 1280 x 800 page: a standard banner at the
    // top, centre (640, 775), lands 375 pixels above it.
    img->transform().setLocalPosition(
        {(c.x - 640) / eng::Canvas::kPixelsPerUnit, (c.y - 400) / eng::Canvas::kPixelsPerUnit, 0});
    auto* image = img->AddComponent<eng::UIImage>();
    image->size = pixels(size_);
    image->color = {0.95f, 0.95f, 0.95f, 1};
    eng::GameObject* label = w.createObject("Label", img);
    auto* t = label->AddComponent<eng::UIText>();
    t->text = size_ == AdSize::Banner ? "AdMob banner" : "AdMob medium rectangle";
    t->fontSize = 20;
    t->size = pixels(size_);
    t->color = {0.2f, 0.2f, 0.2f, 1};
    t->raycastTarget = false;
    drawn_ = root;
    if (AdMobClient::Instance) AdMobClient::Instance->logEvent("show banner");
}

void AdMobBannerView::undraw() {
    if (eng::GameObject* r = drawn_.get()) eng::World::current().destroy(r);
    // Cleared so that a later Show() can build the banner again.
    drawn_ = nullptr;
}

}  // namespace platform::ads
