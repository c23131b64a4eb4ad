#include "platform/playgames/PlayGamesScreen.h"

#include <algorithm>

#include "engine/core/Translations.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"

namespace platform::playgames {

namespace {

constexpr int kSortingOrder = 880;  // over the game's canvases, under a full-screen advert
constexpr size_t kMaxRows = 8;
const glm::vec4 kShade{0.02f, 0.05f, 0.03f, 0.82f};
const glm::vec4 kCard{0.12f, 0.3f, 0.18f, 1};
const glm::vec4 kRow{0.18f, 0.4f, 0.25f, 1};
const glm::vec4 kAccent{0.35f, 0.85f, 0.45f, 1};

eng::GameObject* image(eng::GameObject* parent, const std::string& name, float x, float y, glm::vec2 size,
                       const glm::vec4& colour) {
    eng::GameObject* o = eng::World::current().createObject(name, parent);
    o->transform().setLocalPosition({x, y, 0});
    auto* img = o->AddComponent<eng::UIImage>();
    img->size = size;
    img->color = colour;
    return o;
}

eng::UIText* label(eng::GameObject* parent, const std::string& name, const std::string& s, float x, float y,
                   float fontSize, float width, int alignment = 4) {
    eng::GameObject* o = eng::World::current().createObject(name, parent);
    o->transform().setLocalPosition({x, y, 0});
    auto* t = o->AddComponent<eng::UIText>();
    t->text = s;
    t->fontSize = fontSize;
    t->size = {width, fontSize * 1.6f};
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

}  // namespace

PlayGamesScreen::~PlayGamesScreen() { hide(); }

void PlayGamesScreen::show(const std::string& title, const std::vector<std::string>& rows,
                           const eng::Component& closer) {
    hide();
    eng::World& w = eng::World::current();
    eng::GameObject* root = w.createObject("PlayGamesScreen");
    w.dontDestroyOnLoad(root);
    root->AddComponent<eng::Canvas>()->sortingOrder = kSortingOrder;
    root_ = root;
    title_ = title;

    // The shade takes every press, so nothing of the game underneath is pressed through it.
    eng::GameObject* shade = image(root, "Shade", 0, 0, {1280, 800}, kShade);
    eng::GameObject* card = image(shade, "Card", 0, 0, {820, 640}, kCard);
    label(card, "Title", title, 0, 2.55f, 52, 760);
    label(card, "Service", "Play Games", 0, 1.95f, 24, 760)->color = {0.75f, 0.95f, 0.8f, 1};
    const size_t shownRows = std::min(rows.size(), kMaxRows);
    if (rows.empty())
        label(card, "Empty", eng::Translations::text("NOTHING_YET", "Nothing here yet"), 0, 0.4f, 30, 700);
    for (size_t i = 0; i < shownRows; ++i) {
        const float y = 1.25f - 0.6f * static_cast<float>(i);
        eng::GameObject* row = image(card, "Row" + std::to_string(i), 0, y, {740, 50}, kRow);
        label(row, "Text", rows[i], 0, 0, 26, 700, 3);
    }

    eng::GameObject* close = image(card, "Close", 0, -2.7f, {220, 70}, kAccent);
    auto* button = close->AddComponent<eng::UIButton>();
    button->onClick.push_back({closer.gameObject()->path(), closer.className(), "CloseScreen", ""});
    eng::UIText* t = label(close, "Label", eng::Translations::text("CLOSE", "Close"), 0, 0, 30, 200);
    t->color = {0.05f, 0.12f, 0.07f, 1};
    t->outline = false;
}

void PlayGamesScreen::hide() {
    if (eng::GameObject* r = root_.get()) eng::World::current().destroy(r);
    root_ = nullptr;
    title_.clear();
}

std::string PlayGamesScreen::shown() const { return root_.get() ? title_ : std::string(); }

}  // namespace platform::playgames
