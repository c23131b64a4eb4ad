// The star-rating panel: the player lights one to five stars (a rating can only be raised);
// four or five offer the store page, fewer a thank-you. Either button ends the invitation
// for good (the player counts as having rated) and reports "Star_Rating".
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace eng {
class GameObject;
template <class T>
class ClassBuilder;
}  // namespace eng

class RatePopUp_Nimbrel : public eng::Singleton<RatePopUp_Nimbrel> {
public:
    std::vector<eng::Ref<eng::GameObject>> Stars;  // first = one star; each star's first child is lit
    int selectedStars = 0;
    eng::Ref<eng::GameObject> RateButton;
    eng::Ref<eng::GameObject> ThankYouButton;

    // A click on the star at zero-based `position`.
    void StarClicked(int position);
    void EnableThankYou();
    void EnableRate();
    void RateButtonClicked(eng::GameObject* obj);
    void ThankYouButtonClicked(eng::GameObject* obj);

    void OnEnable() override;
    static void Reflect(eng::ClassBuilder<RatePopUp_Nimbrel>& c);

private:
    void showLit(int count);
    static void rated();
    // Button bindings name the panel to close by its path.
    void rateButtonMessage(std::string objPath);
    void thankYouButtonMessage(std::string objPath);
};
