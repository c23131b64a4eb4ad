// This game's configuration document: which ad networks serve which kind of ad and in which
// order, delays, pop-up settings, share texts, banners and the expected application version.
// Same reading rules as CommonData; "version" and its two strings may be absent, which is
// not the same as empty (an absent version skips the version check).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/core/ADS.h"

// Holds one game's configuration as plain values, grouped into small records. Except for Version,
// each record lists its members in a visit template, and the record reader and writer walk those
// lists, so a member is read and written through its line there, under the JSON key given in that
// line. Parse starts from a default-constructed record, so the initialisers here stand wherever
// the document has no usable value. CreateDefault gives a much fuller record than those
// initialisers do.
struct BaseData {
    struct Promo {
        bool isEnabled = false;
        int32_t PromoCoins = 0;
        std::string PromoCode;
        template <class V>
        void visit(V& v) {
            v("isEnabled", isEnabled);
            v("PromoCoins", PromoCoins);
            v("PromoCode", PromoCode);
        }
    };
    struct Share {
        std::string FacebookShare;
        std::string WhatsAppShare;
        std::string TwitterShare;
        template <class V>
        void visit(V& v) {
            v("FacebookShare", FacebookShare);
            v("WhatsAppShare", WhatsAppShare);
            v("TwitterShare", TwitterShare);
        }
    };
    struct RatePopUp {
        bool isEnabled = false;
        std::vector<int32_t> levelNumbers;
        std::string message;
        int32_t Coins = 0;
        template <class V>
        void visit(V& v) {
            v("isEnabled", isEnabled);
            v("levelNumbers", levelNumbers);
            v("message", message);
            v("Coins", Coins);
        }
    };
    struct SharePopUp {
        std::vector<int32_t> levelNumbers;
        std::string message;
        int32_t Coins = 0;
        template <class V>
        void visit(V& v) {
            v("levelNumbers", levelNumbers);
            v("message", message);
            v("Coins", Coins);
        }
    };
    struct AdsDelay {
        float AdToAdDelay = 0;
        float LevelCompletedDelay = 0;
        float LevelFailedDelay = 0;
        template <class V>
        void visit(V& v) {
            v("AdToAdDelay", AdToAdDelay);
            v("LevelCompletedDelay", LevelCompletedDelay);
            v("LevelFailedDelay", LevelFailedDelay);
        }
    };
    struct Version {
        // No value means the document had no string under that key; an empty string is a value of
        // its own and is written back.
        std::optional<std::string> armv7;
        std::optional<std::string> x86;
    };

    ADSHOWINGTYPE InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    ADSHOWINGTYPE RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    int32_t BackupRotationalInterstitialAdsCount = 0;
    int32_t BackupRotationalRewardedAdsCount = 0;
    // Empty unless filled: a document without MenuAds gives an empty list, not the ADMOB and
    // NIMBREL that CreateDefault puts there.
    std::vector<ADS> MenuAds;
    std::vector<ADS> VideoAds;
    std::vector<ADS> RewardVideoAds;
    std::vector<ADS> InterstitialAds;
    // The member takes the name of its type, and the plain name then means the member; hence the
    // elaborated struct form here and in code that needs the type.
    struct BaseData::Promo Promo;
    struct BaseData::Share Share;
    struct BaseData::RatePopUp RatePopUp;
    struct BaseData::SharePopUp SharePopUp;
    struct BaseData::AdsDelay AdsDelay;
    bool isBannerAdAvailable = false;
    bool isMiniBannerAdAvailable = false;
    std::optional<struct BaseData::Version> version;

    // Every member but "version", which Parse and ToDocument handle themselves.
    template <class V>
    void visit(V& v) {
        // The order of these lines is the order of the keys in the written document. After a
        // change to one of the strings, documents with the old key read as if the member were
        // absent.
        v("InterstitialAdsShowingType", InterstitialAdsShowingType);
        v("RewardedAdsShowingType", RewardedAdsShowingType);
        v("BackupRotationalInterstitialAdsCount", BackupRotationalInterstitialAdsCount);
        v("BackupRotationalRewardedAdsCount", BackupRotationalRewardedAdsCount);
        v("MenuAds", MenuAds);
        v("VideoAds", VideoAds);
        v("RewardVideoAds", RewardVideoAds);
        v("InterstitialAds", InterstitialAds);
        v("Promo", Promo);
        v("Share", Share);
        v("RatePopUp", RatePopUp);
        v("SharePopUp", SharePopUp);
        v("AdsDelay", AdsDelay);
        v("isBannerAdAvailable", isBannerAdAvailable);
        v("isMiniBannerAdAvailable", isMiniBannerAdAvailable);
    }

    static std::shared_ptr<BaseData> Parse(const std::string& text);
    nlohmann::ordered_json ToDocument() const;
    static BaseData CreateDefault();
};

// The JSON library finds these two through argument-dependent lookup, so they must stay in the
// same namespace as BaseData.
void to_json(nlohmann::json& j, const BaseData& d);
void from_json(const nlohmann::json& j, BaseData& d);
