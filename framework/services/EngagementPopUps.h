// The native rate and share invitations at the levels the configuration lists, and the
// promo code: the pop-up operations PluginManager offers, served on its object (the promo
// code's native answer, PromoCallback, is a message to that object).
#pragma once
#include <string>

#include "engine/core/Singleton.h"
#include "framework/core/MessageArg.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class EngagementPopUps : public eng::Singleton<EngagementPopUps> {
public:
    // The configuration is loaded, rating is enabled, the level is listed and the player
    // has not rated yet (the rate dialog and the star panel share this rule).
    static bool RateLevelQualifies(int levelNumber);

    void ShowRatePopUp();
    void ShowRatePopUp(int levelNumber);
    void ShowSharePopUp();
    void ShowSharePopUp(int levelNumber);
    void ShowPromoPage(const std::string& msg, const std::string& yesButtonName, const std::string& noButtonName);
    void PromoCallback(const std::string& promocode);

    static void Reflect(eng::ClassBuilder<EngagementPopUps>& c);

private:
    // Message forms: no argument (or null) or a level number; the promo page's texts as
    // {"msg", "yesButtonName", "noButtonName"} or an array of the three.
    void rateMessage(MessageArg arg);
    void shareMessage(MessageArg arg);
    void promoPageMessage(MessageArg arg);
};
