/*
 * Makes a star's button call RateClick, which turns the object's name into a position and passes
 * it to the rating panel.
 */
#include "framework/services/OnClickRate.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/UIButton.h"
#include "framework/services/RatePopUp_Nimbrel.h"

void OnClickRate::Start() {
    button = gameObject()->GetComponent<eng::UIButton>();
    if (!button) {
        eng::Log::error("OnClickRate: star " + gameObject()->name + " has no button");
        return;
    }
    const std::string self = gameObject()->path();
    // The scene may already hold this binding; adding a second one would deliver each click twice.
    for (const eng::ButtonBinding& b : button->onClick)
        if (b.object == self && b.component == "OnClickRate" && b.method == "RateClick") return;
    button->onClick.push_back({self, "OnClickRate", "RateClick", nullptr});
}

void OnClickRate::RateClick() {
    const std::string& name = gameObject()->name;
    int position = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), position);
    // The whole name must be a number: "3" gives 3, while "3a" stops early and "star" does not
    // parse. "-1" parses, so the sign is checked separately.
    if (ec != std::errc() || end != name.data() + name.size() || position < 0) {
        eng::Log::error("OnClickRate: star name '" + name + "' is not a position");
        return;
    }
    if (RatePopUp_Nimbrel::Instance) RatePopUp_Nimbrel::Instance->StarClicked(position);
}

void OnClickRate::Reflect(eng::ClassBuilder<OnClickRate>& c) {
    c.field("button", &OnClickRate::button);
    c.method("RateClick", &OnClickRate::RateClick);
}
