/*
 * Builds a titled list on a canvas over the game and takes it down again. show() hangs the shade,
 * card, rows and close button under one root object that survives scene loads, and hide() destroys
 * that root. The button does not call hide() directly but names a method on the closer. root_ and
 * title_ together tell whether a screen is up, which shown() reports.
 */
#include "platform/playgames/PlayGamesScreen.h"

#include <algorithm>

#include "engine/core/Translations.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIBuilders.h"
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

}  // namespace

PlayGamesScreen::~PlayGamesScreen() { hide(); }

void PlayGamesScreen::show(const std::string& title, const std::vector<std::string>& rows,
                           const eng::Component& closer) {
    // Any earlier screen goes first; otherwise its root would stay in the world with nothing here
    // referring to it.
    hide();
    eng::World& w = eng::World::current();
    eng::GameObject* root = w.createObject("PlayGamesScreen");
    w.dontDestroyOnLoad(root);
    root->AddComponent<eng::Canvas>()->sortingOrder = kSortingOrder;
    root_ = root;
    title_ = title;

    // The shade takes every press, so nothing of the game underneath is pressed through it.
    eng::GameObject* shade = eng::ui::addImage(root, "Shade", {0, 0}, {1280, 800}, kShade)->gameObject();
    eng::GameObject* card = eng::ui::addImage(shade, "Card", {0, 0}, {820, 640}, kCard)->gameObject();
    eng::ui::addLabel(card, "Title", title, {0, 2.55f}, 52, 760);
    eng::ui::addLabel(card, "Service", "Play Games", {0, 1.95f}, 24, 760)->color = {0.75f, 0.95f, 0.8f, 1};
    // With 11 rows, min(11, 8) builds rows 0 to 7 and leaves out the rest.
    const size_t shownRows = std::min(rows.size(), kMaxRows);
    if (rows.empty())
        eng::ui::addLabel(card, "Empty", eng::Translations::text("NOTHING_YET", "Nothing here yet"), {0, 0.4f}, 30,
                          700);
    for (size_t i = 0; i < shownRows; ++i) {
        const float y = 1.25f - 0.6f * static_cast<float>(i);
        eng::GameObject* row =
            eng::ui::addImage(card, "Row" + std::to_string(i), {0, y}, {740, 50}, kRow)->gameObject();
        eng::ui::addLabel(row, "Text", rows[i], {0, 0}, 26, 700, 3);
    }

    eng::GameObject* close = eng::ui::addImage(card, "Close", {0, -2.7f}, {220, 70}, kAccent)->gameObject();
    auto* button = close->AddComponent<eng::UIButton>();
    // The target is given as object path, class name and method name, so the closer must sit on an
    // object and its class must register "CloseScreen".
    button->onClick.push_back({closer.gameObject()->path(), closer.className(), "CloseScreen", ""});
    eng::UIText* t = eng::ui::addLabel(close, "Label", eng::Translations::text("CLOSE", "Close"), {0, 0}, 30, 200);
    t->color = {0.05f, 0.12f, 0.07f, 1};
    t->outline = false;
}

void PlayGamesScreen::hide() {
    // With nothing on show this does nothing, so show() and the destructor can call it without
    // checking.
    if (eng::GameObject* r = root_.get()) eng::World::current().destroy(r);
    root_ = nullptr;
    title_.clear();
}

std::string PlayGamesScreen::shown() const { return root_.get() ? title_ : std::string(); }

}  // namespace platform::playgames
