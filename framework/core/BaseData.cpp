#include "framework/core/BaseData.h"

#include "engine/serial/JsonRecord.h"

namespace {

// Leaves d.version empty when the key is absent or not an object. An object is kept even if
// neither string could be read, so {"version": {}} gives a present version with both strings
// absent.
void readVersion(const nlohmann::json& j, BaseData& d) {
    auto it = j.find("version");
    if (it == j.end() || !it->is_object()) return;
    struct BaseData::Version v;
    for (auto [name, field] : {std::pair{"armv7", &v.armv7}, std::pair{"x86", &v.x86}}) {
        auto s = it->find(name);
        if (s != it->end() && s->is_string()) *field = s->get<std::string>();
    }
    d.version = v;
}

}  // namespace

std::shared_ptr<BaseData> BaseData::Parse(const std::string& text) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!j.is_object()) return nullptr;
    auto d = std::make_shared<BaseData>();
    eng::record::fromJson(j, *d);
    readVersion(j, *d);
    return d;
}

nlohmann::ordered_json BaseData::ToDocument() const {
    nlohmann::ordered_json j = eng::record::toJson(*this);
    if (version) {
        nlohmann::ordered_json v = nlohmann::ordered_json::object();
        if (version->armv7) v["armv7"] = *version->armv7;
        if (version->x86) v["x86"] = *version->x86;
        // Added after the visited members and therefore written last, since ordered_json keeps
        // insertion order.
        j["version"] = v;
    }
    return j;
}

BaseData BaseData::CreateDefault() {
    BaseData d;
    d.InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    d.RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    d.MenuAds = {ADS::ADMOB, ADS::NIMBREL};
    d.VideoAds = d.RewardVideoAds = d.InterstitialAds = {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB};
    d.Promo = {true, 100, "TOVIK907"};
    d.Share.FacebookShare = "https://www.nimbrel.example/reefracer/share/facebook";
    d.Share.WhatsAppShare = "https://www.nimbrel.example/reefracer/share/whatsapp";
    d.Share.TwitterShare = "https://www.nimbrel.example/reefracer/share/twitter";
    d.RatePopUp = {false, {3, 7, 10}, "Enjoying Reef Racer? Please rate it!", 100};
    d.SharePopUp = {{5, 8, 9}, "Share Reef Racer with your friends!", 100};
    d.AdsDelay = {30, 1, 1};
    return d;
}

void to_json(nlohmann::json& j, const BaseData& d) { j = nlohmann::json::parse(d.ToDocument().dump()); }

// Replaces the whole of d: none of its old contents survive, and a j that is not an object gives a
// default record.
void from_json(const nlohmann::json& j, BaseData& d) {
    auto parsed = BaseData::Parse(j.dump());
    d = parsed ? *parsed : BaseData{};
}
