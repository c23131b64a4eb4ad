// The two configuration documents: reading rules, defaults, member order when written.
#include <gtest/gtest.h>

#include "framework/core/BaseData.h"
#include "framework/core/CommonData.h"

namespace {

std::vector<std::string> memberNames(const nlohmann::ordered_json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

}  // namespace

TEST(ServerDocument, AGameDocumentWithOnlyTheAdListsGetsTheDefaultsForTheRest) {
    auto d = BaseData::Parse(R"({"MenuAds":[0],"InterstitialAds":[3,1,2]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->InterstitialAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
    EXPECT_EQ(d->RewardedAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
    EXPECT_EQ(d->BackupRotationalInterstitialAdsCount, 0);
    EXPECT_EQ(d->BackupRotationalRewardedAdsCount, 0);
    // A member missing from a parsed document falls back to zero, not to the 30 that
    // CreateDefault() sets for the same delay.
    EXPECT_EQ(d->AdsDelay.AdToAdDelay, 0);
    EXPECT_EQ(d->AdsDelay.LevelCompletedDelay, 0);
    EXPECT_EQ(d->AdsDelay.LevelFailedDelay, 0);
    EXPECT_FALSE(d->version);
    EXPECT_TRUE(d->RewardVideoAds.empty());
    EXPECT_TRUE(d->Promo.PromoCode.empty());
    EXPECT_EQ(d->MenuAds, (std::vector<ADS>{ADS::NIMBREL}));
    // The numbers stand for networks and the list keeps its order: 3, 1, 2 reads as VUNGLE, UNITY,
    // ADMOB, and the 0 above as NIMBREL.
    EXPECT_EQ(d->InterstitialAds, (std::vector<ADS>{ADS::VUNGLE, ADS::UNITY, ADS::ADMOB}));
}

TEST(ServerDocument, MemberOrderAndExtraMembersDoNotMatter) {
    const std::string inOrder =
        R"({"InterstitialAdsShowingType":2,"MenuAds":[2,0],"RewardVideoAds":[3,1,2],"Promo":{"isEnabled":true,"PromoCoins":5,"PromoCode":"ab"},"AdsDelay":{"AdToAdDelay":30,"LevelCompletedDelay":1,"LevelFailedDelay":2.5},"version":{"armv7":"1.0","x86":"1.1"}})";
    const std::string shuffled =
        R"({"version":{"x86":"1.1","armv7":"1.0","arm64":"9"},"AdsDelay":{"LevelFailedDelay":2.5,"AdToAdDelay":30,"LevelCompletedDelay":1},"newFeature":{"x":[1,2]},"Promo":{"PromoCode":"ab","PromoCoins":5,"isEnabled":true},"RewardVideoAds":[3,1,2],"MenuAds":[2,0],"InterstitialAdsShowingType":2})";
    auto a = BaseData::Parse(inOrder);
    auto b = BaseData::Parse(shuffled);
    ASSERT_TRUE(a && b);
    // Comparing the written form covers all written members at once, and shows that "arm64" and
    // "newFeature" are dropped, since the first text has neither.
    EXPECT_EQ(a->ToDocument().dump(), b->ToDocument().dump());
    EXPECT_EQ(b->RewardVideoAds, (std::vector<ADS>{ADS::VUNGLE, ADS::UNITY, ADS::ADMOB}));
    // The 2 in the text selects this type; ROTATIONAL is what a document without the member gets.
    EXPECT_EQ(b->InterstitialAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_FLOAT_EQ(b->AdsDelay.LevelFailedDelay, 2.5f);

    auto c = CommonData::Parse(
        R"({"MoreGames":"Nimbrel Games","zzz":true,"MenuAd":{"NimbrelAd":{"PackageName":"com.x.y"}}})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->MoreGames, "Nimbrel Games");
    EXPECT_EQ(c->MenuAd.NimbrelAd.PackageName, "com.x.y");
    EXPECT_TRUE(c->MenuAd.excludeMenuAds.empty());
    EXPECT_TRUE(c->ExitPage.Landscape_Link.empty());
}

TEST(ServerDocument, MistypedMembersKeepTheirDefaults) {
    auto d = BaseData::Parse(
        R"({"RewardedAdsShowingType":"2","BackupRotationalInterstitialAdsCount":1.5,"MenuAds":"0","InterstitialAds":[1,"x",2,null],"isBannerAdAvailable":1,"Share":[],"AdsDelay":{"AdToAdDelay":"30"},"Promo":{"PromoCode":42}})");
    ASSERT_TRUE(d);
    // The text "2" is not converted to a number; otherwise this would be BACKUP_ROTATIONAL.
    EXPECT_EQ(d->RewardedAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
    // 1.5 is no whole number, so it is ignored and not rounded to 1 or 2.
    EXPECT_EQ(d->BackupRotationalInterstitialAdsCount, 0);
    EXPECT_TRUE(d->MenuAds.empty());
    // Inside a list only the bad entries are left out: of 1, "x", 2 and null, the 1 and the 2
    // remain. A list given as text, like MenuAds here, stays empty.
    EXPECT_EQ(d->InterstitialAds, (std::vector<ADS>{ADS::UNITY, ADS::ADMOB}));
    // The number 1 does not count as true.
    EXPECT_FALSE(d->isBannerAdAvailable);
    EXPECT_EQ(d->AdsDelay.AdToAdDelay, 0);
    EXPECT_TRUE(d->Promo.PromoCode.empty());
}

TEST(ServerDocument, VersionAbsentIsNotVersionEmpty) {
    struct Case {
        const char* doc;
        // Optional, so that a version that is not given can be told from one given as empty text.
        std::optional<std::string> armv7, x86;
        bool hasVersion;
    };
    // A version that is not an object counts as absent, while an empty object is a version with
    // nothing in it. Within it, "" stays an empty text and null reads as not given.
    const Case cases[] = {
        {R"({})", std::nullopt, std::nullopt, false},
        {R"({"version":"1.0"})", std::nullopt, std::nullopt, false},
        {R"({"version":{}})", std::nullopt, std::nullopt, true},
        {R"({"version":{"x86":"1.0"}})", std::nullopt, "1.0", true},
        {R"({"version":{"armv7":"","x86":null}})", "", std::nullopt, true},
        {R"({"version":{"armv7":"1.0.0","x86":"1.0"}})", "1.0.0", "1.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        auto d = BaseData::Parse(c.doc);
        ASSERT_TRUE(d);
        // Has to stop the test on a mismatch, because the lines below read through the optional,
        // which must then hold a value.
        ASSERT_EQ(d->version.has_value(), c.hasVersion);
        if (!c.hasVersion) continue;
        EXPECT_EQ(d->version->armv7, c.armv7);
        EXPECT_EQ(d->version->x86, c.x86);
    }
}

TEST(ServerDocument, TextsThatAreNotADocumentAreRefused) {
    for (const char* text : {"", "   ", "{\"MenuAds\":[0,2],\"Interst", "<html><body>502 Bad Gateway</body></html>",
                             "[1,2,3]", "\"just a string\"", "null", "{} trailing"}) {
        // Broken, empty and trailing text is refused, and so are an array, a string and null,
        // which are valid JSON but not objects. Both classes have to agree on this.
        EXPECT_FALSE(BaseData::Parse(text)) << text;
        EXPECT_FALSE(CommonData::Parse(text)) << text;
    }
}

TEST(ServerDocument, WrittenWithTheMembersInTheirOrder) {
    const BaseData d = BaseData::CreateDefault();
    // "version" is not in the list because the defaults hold none; it is written only when set.
    EXPECT_EQ(
        memberNames(d.ToDocument()),
        (std::vector<std::string>{"InterstitialAdsShowingType", "RewardedAdsShowingType",
                                  "BackupRotationalInterstitialAdsCount", "BackupRotationalRewardedAdsCount", "MenuAds",
                                  "VideoAds", "RewardVideoAds", "InterstitialAds", "Promo", "Share", "RatePopUp",
                                  "SharePopUp", "AdsDelay", "isBannerAdAvailable", "isMiniBannerAdAvailable"}));
    EXPECT_EQ(memberNames(d.ToDocument()["RatePopUp"]),
              (std::vector<std::string>{"isEnabled", "levelNumbers", "message", "Coins"}));
    BaseData v;
    v.version = BaseData::Version{"1.0", std::nullopt};
    // The unset x86 is left out and not written as null.
    EXPECT_EQ(v.ToDocument()["version"].dump(), R"({"armv7":"1.0"})");

    const CommonData c = CommonData::CreateDefault();
    EXPECT_EQ(memberNames(c.ToDocument()),
              (std::vector<std::string>{"MenuAd", "ExitPage", "MoreGames", "MiniMoreGames"}));
    EXPECT_EQ(memberNames(c.ToDocument()["MenuAd"]), (std::vector<std::string>{"excludeMenuAds", "NimbrelAd"}));
    EXPECT_EQ(memberNames(c.ToDocument()["MenuAd"]["NimbrelAd"]),
              (std::vector<std::string>{"Landscape_Link", "Portrait_Link", "PackageName"}));
    // What is written reads back the same.
    EXPECT_EQ(BaseData::Parse(d.ToDocument().dump())->ToDocument(), d.ToDocument());
    // Comparing documents and not text also checks the member order, because ordered JSON objects
    // are equal only with their members in the same order.
    EXPECT_EQ(CommonData::Parse(c.ToDocument().dump())->ToDocument(), c.ToDocument());
}

TEST(ServerDocument, BuiltInDefaults) {
    const BaseData d = BaseData::CreateDefault();
    EXPECT_EQ(d.MenuAds, (std::vector<ADS>{ADS::ADMOB, ADS::NIMBREL}));
    // Pointers let one loop hold the three lists to the same expectation without copying them.
    for (const auto* list : {&d.VideoAds, &d.RewardVideoAds, &d.InterstitialAds})
        EXPECT_EQ(*list, (std::vector<ADS>{ADS::VUNGLE, ADS::UNITY, ADS::ADMOB}));
    EXPECT_EQ(d.InterstitialAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
    EXPECT_EQ(d.RewardedAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
    EXPECT_TRUE(d.Promo.isEnabled);
    EXPECT_EQ(d.Promo.PromoCoins, 100);
    EXPECT_EQ(d.Promo.PromoCode, "TOVIK907");
    EXPECT_FALSE(d.RatePopUp.isEnabled);
    EXPECT_EQ(d.RatePopUp.levelNumbers, (std::vector<int32_t>{3, 7, 10}));
    EXPECT_EQ(d.SharePopUp.levelNumbers, (std::vector<int32_t>{5, 8, 9}));
    EXPECT_EQ(d.RatePopUp.Coins, 100);
    EXPECT_EQ(d.SharePopUp.Coins, 100);
    EXPECT_EQ(d.AdsDelay.AdToAdDelay, 30);
    EXPECT_EQ(d.AdsDelay.LevelCompletedDelay, 1);
    EXPECT_EQ(d.AdsDelay.LevelFailedDelay, 1);
    EXPECT_FALSE(d.isBannerAdAvailable);
    EXPECT_FALSE(d.isMiniBannerAdAvailable);
    EXPECT_FALSE(d.version);

    const CommonData c = CommonData::CreateDefault();
    EXPECT_EQ(c.MenuAd.excludeMenuAds.size(), 3u);
    // The mini games list repeats the excluded packages, so a change to one has to be made in the
    // other too.
    EXPECT_EQ(c.MiniMoreGames.miniGamesPkg, c.MenuAd.excludeMenuAds);
    EXPECT_EQ(c.MenuAd.NimbrelAd.Landscape_Link, c.MenuAd.NimbrelAd.Portrait_Link);
    // Links are checked by a telling part only, so the rest of an address can change without
    // touching this test.
    EXPECT_NE(c.MenuAd.NimbrelAd.Landscape_Link.find(".jpg"), std::string::npos);
    EXPECT_EQ(c.ExitPage.Landscape_Link, c.ExitPage.Portrait_Link);
    EXPECT_NE(c.ExitPage.Landscape_Link.find("/exit.html"), std::string::npos);
    EXPECT_NE(c.MiniMoreGames.folderLocation.find("/allicons/"), std::string::npos);
    EXPECT_NE(c.MoreGames.find('.'), std::string::npos);
}
