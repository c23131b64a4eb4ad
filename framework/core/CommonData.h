// The configuration document shared by all of the maker's games: the self-promotion menu ad,
// the exit page and the more-games target. Read from JSON with members in any order, unknown
// members ignored and absent or mistyped ones left at their defaults; written with the
// members in declaration order.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct CommonData {
    struct Nimbrel {
        std::string Landscape_Link;
        std::string Portrait_Link;
        std::string PackageName;
        template <class V>
        void visit(V& v) {
            v("Landscape_Link", Landscape_Link);
            v("Portrait_Link", Portrait_Link);
            v("PackageName", PackageName);
        }
    };
    struct MenuAd {
        std::vector<std::string> excludeMenuAds;
        struct CommonData::Nimbrel NimbrelAd;
        template <class V>
        void visit(V& v) {
            v("excludeMenuAds", excludeMenuAds);
            v("NimbrelAd", NimbrelAd);
        }
    };
    struct ExitPage {
        std::string Landscape_Link;
        std::string Portrait_Link;
        template <class V>
        void visit(V& v) {
            v("Landscape_Link", Landscape_Link);
            v("Portrait_Link", Portrait_Link);
        }
    };
    struct MiniMoreGames {
        std::string folderLocation;
        std::vector<std::string> miniGamesPkg;
        template <class V>
        void visit(V& v) {
            v("folderLocation", folderLocation);
            v("miniGamesPkg", miniGamesPkg);
        }
    };

    // Member names are the document's; the record types above share them, so code that needs
    // a type writes it elaborated ("struct CommonData::MenuAd").
    struct CommonData::MenuAd MenuAd;
    struct CommonData::ExitPage ExitPage;
    std::string MoreGames;
    struct CommonData::MiniMoreGames MiniMoreGames;

    template <class V>
    void visit(V& v) {
        v("MenuAd", MenuAd);
        v("ExitPage", ExitPage);
        v("MoreGames", MoreGames);
        v("MiniMoreGames", MiniMoreGames);
    }

    // A fresh record from a document; null when the text is not a JSON object.
    static std::shared_ptr<CommonData> Parse(const std::string& text);
    nlohmann::ordered_json ToDocument() const;
    // The built-in record used when neither the server nor the packaged copy gives one.
    static CommonData CreateDefault();
};

void to_json(nlohmann::json& j, const CommonData& d);
void from_json(const nlohmann::json& j, CommonData& d);
