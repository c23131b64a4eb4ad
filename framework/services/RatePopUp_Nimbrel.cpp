/*
 * Runs the star panel from opening to the final button. Enabling it clears the stars, each
 * accepted click raises selectedStars and swaps the two buttons to suit, and pressing either
 * button marks the player as having rated.
 */
#include "framework/services/RatePopUp_Nimbrel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/PluginManager.h"

void RatePopUp_Nimbrel::OnEnable() {
    // Without this reset, the rating from an earlier opening would block equal or lower clicks.
    showLit(0);
    selectedStars = 0;
}

// Lights the first `count` stars and darkens the rest: 3 lights indexes 0 to 2. Missing stars and
// stars without children are skipped.
void RatePopUp_Nimbrel::showLit(int count) {
    for (size_t i = 0; i < Stars.size(); ++i) {
        eng::GameObject* star = Stars[i].get();
        if (!star) continue;
        const std::vector<eng::GameObject*> kids = star->children();
        if (!kids.empty()) kids.front()->SetActive(static_cast<int>(i) < count);
    }
}

void RatePopUp_Nimbrel::StarClicked(int position) {
    const int n = position + 1;
    // Rejects repeated, lower and out-of-range clicks. With 3 selected, position 2 gives n = 3 and
    // is ignored; position 3 gives 4 and brings up the rate button.
    if (n <= selectedStars || n > static_cast<int>(Stars.size())) return;
    selectedStars = n;
    if (selectedStars < 4)
        EnableThankYou();
    else
        EnableRate();
    showLit(selectedStars);
}

void RatePopUp_Nimbrel::EnableThankYou() {
    if (RateButton) RateButton->SetActive(false);
    if (ThankYouButton) ThankYouButton->SetActive(true);
}

void RatePopUp_Nimbrel::EnableRate() {
    if (ThankYouButton) ThankYouButton->SetActive(false);
    if (RateButton) RateButton->SetActive(true);
}

void RatePopUp_Nimbrel::rated() {
    GameDataHandler* h = GameDataHandler::Instance;
    if (h && h->GameData) h->GameData->isRated = true;
    if (PluginManager::Instance) PluginManager::Instance->SetReachedPage("Star_Rating");
}

void RatePopUp_Nimbrel::RateButtonClicked(eng::GameObject* obj) {
    if (obj) obj->SetActive(false);
    rated();
    if (PluginManager::Instance) PluginManager::Instance->RateUS();
}

void RatePopUp_Nimbrel::ThankYouButtonClicked(eng::GameObject* obj) {
    if (obj) obj->SetActive(false);
    rated();
}

// A path that finds nothing gives a null object: no panel is hidden, but the rating still counts.
void RatePopUp_Nimbrel::rateButtonMessage(std::string objPath) {
    RateButtonClicked(eng::World::current().findPath(objPath));
}

void RatePopUp_Nimbrel::thankYouButtonMessage(std::string objPath) {
    ThankYouButtonClicked(eng::World::current().findPath(objPath));
}

void RatePopUp_Nimbrel::Reflect(eng::ClassBuilder<RatePopUp_Nimbrel>& c) {
    c.field("Stars", &RatePopUp_Nimbrel::Stars);
    c.field("selectedStars", &RatePopUp_Nimbrel::selectedStars);
    c.field("RateButton", &RatePopUp_Nimbrel::RateButton);
    c.field("ThankYouButton", &RatePopUp_Nimbrel::ThankYouButton);
    c.method("EnableThankYou", &RatePopUp_Nimbrel::EnableThankYou);
    c.method("EnableRate", &RatePopUp_Nimbrel::EnableRate);
    // Bindings use the public names but reach the string versions, since a binding carries a path,
    // not an object pointer.
    c.method("RateButtonClicked", &RatePopUp_Nimbrel::rateButtonMessage);
    c.method("ThankYouButtonClicked", &RatePopUp_Nimbrel::thankYouButtonMessage);
}
