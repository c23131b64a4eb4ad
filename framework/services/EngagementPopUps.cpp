/*
 * Decides whether an invitation may appear and passes its texts to NimbrelLibHandler_Nimbrel,
 * which shows the native dialog. The overloads with a level test the configuration first and then
 * call the plain ones, which show without looking at levels. The configuration is fetched anew on
 * every call, so rate and share invitations stay away until it is loaded. PromoCallback handles
 * the text a player entered and grants coins only after all its checks pass. The message methods
 * translate JSON arguments into these calls.
 */
#include "framework/services/EngagementPopUps.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"

using eng::Log;

namespace {

// Returns a borrowed pointer into the object ServerDataHandler holds, or null before it is there.
// Use it within the current call and do not store it.
const BaseData* config() {
    const ServerDataHandler* h = ServerDataHandler::Instance;
    return h && h->BaseData ? h->BaseData.get() : nullptr;
}

bool listed(const std::vector<int32_t>& levels, int level) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// Going through unsigned char is required: std::tolower is undefined for negative values, which
// bytes outside ASCII have where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void toast(const std::string& msg) {
    if (PluginManager::Instance) PluginManager::Instance->ShowToast(msg);
}

}  // namespace

bool EngagementPopUps::RateLevelQualifies(int levelNumber) {
    const BaseData* c = config();
    if (!c || !c->RatePopUp.isEnabled || !listed(c->RatePopUp.levelNumbers, levelNumber)) return false;
    const GameDataHandler* data = GameDataHandler::Instance;
    // A missing data record counts as not qualifying, so a player whose rating state is unknown is
    // not asked.
    return data && data->GameData && !data->GameData->isRated;
}

void EngagementPopUps::ShowRatePopUp() {
    // The configuration must be loaded although none of its texts is used. The enabled switch, the
    // level list and isRated are not consulted here; callers who want them go through the level
    // overload.
    if (!config() || !NimbrelLibHandler_Nimbrel::Instance) return;
    NimbrelLibHandler_Nimbrel::Instance->ShowAlertDialog("Please Rate this game", "Rate US", "Cancel",
                                                         NativeDialogType::RATEPOPUP);
}

void EngagementPopUps::ShowRatePopUp(int levelNumber) {
    if (RateLevelQualifies(levelNumber)) ShowRatePopUp();
}

void EngagementPopUps::ShowSharePopUp() {
    const BaseData* c = config();
    if (!c || !NimbrelLibHandler_Nimbrel::Instance) return;
    NimbrelLibHandler_Nimbrel::Instance->ShowAlertDialog(c->SharePopUp.message, "Share", "Cancel",
                                                         NativeDialogType::SHAREPOPUP);
}

void EngagementPopUps::ShowSharePopUp(int levelNumber) {
    const BaseData* c = config();
    // Sharing has no enabled switch or already-done test here; an empty level list is what turns
    // it off.
    if (c && listed(c->SharePopUp.levelNumbers, levelNumber)) ShowSharePopUp();
}

void EngagementPopUps::ShowPromoPage(const std::string& msg, const std::string& yesButtonName,
                                     const std::string& noButtonName) {
    if (NimbrelLibHandler_Nimbrel::Instance)
        NimbrelLibHandler_Nimbrel::Instance->ShowAlertPromoCode(msg, yesButtonName, noButtonName,
                                                                NativeDialogType::PROMOPAGE);
}

// The comparison ignores case but not spaces: a configured "Gift10" accepts "gIFT10" and refuses
// "Gift10 " with a trailing blank. Each refusal returns before any coins are granted.
void EngagementPopUps::PromoCallback(const std::string& promocode) {
    if (!PluginManager::Instance || !PluginManager::Instance->isInternetAvailable) {
        toast("Internet Not available");
        return;
    }
    const BaseData* c = config();
    // An empty configured code would let an empty entry through; no code means no promotion.
    if (!c || c->Promo.PromoCode.empty() || lower(promocode) != lower(c->Promo.PromoCode)) {
        toast("Invalid PromoCode");
        return;
    }
    GameDataHandler* data = GameDataHandler::Instance;
    if (!data || !data->GameData) {
        // Without the record a redemption could not be remembered, so it is not granted.
        Log::error("Promo code: no local data record; not redeemed");
        return;
    }
    // One flag covers all promotions, so after one redemption a different code configured later is
    // refused as well.
    if (data->GameData->isPromoCodeApplied) {
        toast("Promo Code is valid for one time..!");
        return;
    }
    PluginManager::Instance->OnPromoCodeSuccess(c->Promo.PromoCoins);
    data->GameData->isPromoCodeApplied = true;
    toast("Promo Code Applied Successfully..!");
}

// Nothing or null shows the dialog directly, while a number goes through the level rule. Fractions
// and text are rejected.
void EngagementPopUps::rateMessage(MessageArg arg) {
    if (arg.value.is_null())
        ShowRatePopUp();
    else if (arg.value.is_number_integer())
        ShowRatePopUp(arg.value.get<int>());
    else
        Log::error("ShowRatePopUp: a level number or nothing expected");
}

void EngagementPopUps::shareMessage(MessageArg arg) {
    if (arg.value.is_null())
        ShowSharePopUp();
    else if (arg.value.is_number_integer())
        ShowSharePopUp(arg.value.get<int>());
    else
        Log::error("ShowSharePopUp: a level number or nothing expected");
}

void EngagementPopUps::promoPageMessage(MessageArg arg) {
    const nlohmann::json& j = arg.value;
    // Turns anything but a string into empty text, so a wrongly typed entry does not make get()
    // throw.
    auto text = [](const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
    if (j.is_array() && j.size() == 3)
        ShowPromoPage(text(j[0]), text(j[1]), text(j[2]));
    else if (j.is_object())
        ShowPromoPage(text(j.value("msg", nlohmann::json())), text(j.value("yesButtonName", nlohmann::json())),
                      text(j.value("noButtonName", nlohmann::json())));
    else
        Log::error("ShowPromoPage: the message and the two button texts expected");
}

void EngagementPopUps::Reflect(eng::ClassBuilder<EngagementPopUps>& c) {
    c.method("ShowRatePopUp", &EngagementPopUps::rateMessage);
    c.method("ShowSharePopUp", &EngagementPopUps::shareMessage);
    c.method("ShowPromoPage", &EngagementPopUps::promoPageMessage);
    // Registered directly, as its single string needs no translation from JSON.
    c.method("PromoCallback", &EngagementPopUps::PromoCallback);
}
