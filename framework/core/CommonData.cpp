/*
 * Converts CommonData to and from JSON by handing the work to the record functions, which walk its
 * visit lists, and supplies a built-in record through CreateDefault.
 */
#include "framework/core/CommonData.h"

#include "engine/serial/JsonRecord.h"

std::shared_ptr<CommonData> CommonData::Parse(const std::string& text) {
    auto d = std::make_shared<CommonData>();
    if (!eng::record::parse(text, *d)) return nullptr;
    return d;
}

nlohmann::ordered_json CommonData::ToDocument() const { return eng::record::toJson(*this); }

CommonData CommonData::CreateDefault() {
    // Other games of the maker; the promoted one and the more-games target among them.
    const std::vector<std::string> others = {"com.nimbrel.reefracer", "com.nimbrel.skyhopper",
                                             "com.nimbrel.truckstack"};
    CommonData d;
    d.MenuAd.excludeMenuAds = others;
    d.MenuAd.NimbrelAd.Landscape_Link = "https://storage.nimbrel.example/promo/skyhopper.jpg";
    // Copied from the landscape link, so that link has to be set first.
    d.MenuAd.NimbrelAd.Portrait_Link = d.MenuAd.NimbrelAd.Landscape_Link;
    d.MenuAd.NimbrelAd.PackageName = "com.nimbrel.skyhopper";
    d.ExitPage.Landscape_Link = "https://storage.nimbrel.example/exit.html";
    d.ExitPage.Portrait_Link = d.ExitPage.Landscape_Link;
    d.MoreGames = "com.nimbrel.reefracer";
    d.MiniMoreGames.folderLocation = "https://storage.nimbrel.example/allicons/";
    d.MiniMoreGames.miniGamesPkg = others;
    return d;
}

void to_json(nlohmann::json& j, const CommonData& d) { j = nlohmann::json::parse(d.ToDocument().dump()); }

void from_json(const nlohmann::json& j, CommonData& d) {
    // Reading into a fresh record makes absent members fall back to their defaults; reading
    // straight into d would leave its old values in their place.
    CommonData fresh;
    eng::record::fromJson(j, fresh);
    d = fresh;
}
