/*
 * Gives GameData its two stored forms. The JSON pair works through visit, while the binary pair
 * names the members by hand, so a new member has to be added to visit, ToBinary and FromBinary
 * alike. Both readers return no record on failure, and FromBinary also says why.
 */
#include "framework/core/GameData.h"

#include "engine/serial/BinaryRecordReader.h"
#include "engine/serial/BinaryRecordWriter.h"
#include "engine/serial/JsonRecord.h"

// Written into the file's library record, but FromBinary compares only the class name, so a file
// with another library name is not refused for it.
const std::string GameData::LibraryName = "DinoSmash.Framework, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string GameData::ToJson() const { return eng::record::dump(*this); }

std::optional<GameData> GameData::FromJson(const std::string& text) {
    GameData d;
    if (!eng::record::parse(text, d)) return std::nullopt;
    return d;
}

std::vector<uint8_t> GameData::ToBinary() const {
    eng::BinaryObject o;
    o.className = "GameData";
    o.libraryName = LibraryName;
    // GameDataHandler::CheckInItSave compares these bytes with the file's, so after a change of
    // member order an older file is rewritten when it is next loaded.
    o.members = {{"isPromoCodeApplied", isPromoCodeApplied}, {"isRated", isRated}};
    return eng::BinaryRecordWriter::write(o);
}

std::optional<GameData> GameData::FromBinary(const std::vector<uint8_t>& bytes, std::string& error) {
    auto o = eng::BinaryRecordReader::read(bytes, error);
    if (!o) return std::nullopt;
    if (o->className != "GameData") {
        error = "the file holds a " + o->className + ", not a GameData";
        return std::nullopt;
    }
    GameData d;
    // Members are found by name, so a file from a build with members in another order or
    // with members we do not know still reads; a known member of another type does not.
    for (auto [name, field] :
         {std::pair{"isPromoCodeApplied", &d.isPromoCodeApplied}, std::pair{"isRated", &d.isRated}}) {
        const eng::BinaryMember* m = o->member(name);
        // An absent member keeps its default of false.
        if (!m) continue;
        const bool* v = std::get_if<bool>(&m->value);
        if (!v) {
            error = std::string("member ") + name + " is not a boolean";
            return std::nullopt;
        }
        *field = *v;
    }
    return d;
}

void to_json(nlohmann::json& j, const GameData& d) { j = nlohmann::json::parse(d.ToJson()); }

void from_json(const nlohmann::json& j, GameData& d) {
    GameData fresh;
    eng::record::fromJson(j, fresh);
    d = fresh;
}
