// The framework's own record of the player: promo code redeemed, game rated. Stored in the
// local data file in the .NET binary record format and, where a text form is needed (the
// cloud copy), as JSON with the members in declaration order and no white space.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct GameData {
    bool isPromoCodeApplied = false;
    bool isRated = false;

    template <class V>
    void visit(V& v) {
        v("isPromoCodeApplied", isPromoCodeApplied);
        v("isRated", isRated);
    }

    // Name of the script library written in the file's library record.
    static const std::string LibraryName;

    std::string ToJson() const;
    // The record from its JSON form; none when the text is not a JSON object.
    static std::optional<GameData> FromJson(const std::string& text);

    std::vector<uint8_t> ToBinary() const;
    // The record from the file's bytes; none, with the reason, when the bytes cannot be
    // decoded or hold another kind of object.
    static std::optional<GameData> FromBinary(const std::vector<uint8_t>& bytes, std::string& error);
};

void to_json(nlohmann::json& j, const GameData& d);
void from_json(const nlohmann::json& j, GameData& d);
