#include "framework/core/GameDataHandler.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameConstants_Nimbrel.h"

namespace fs = std::filesystem;

void GameDataHandler::OnApplicationPause(bool paused) {
    if (paused && GameData) SetLocalData(GameConstants_Nimbrel::LocalGameDataPath(), *GameData);
}

std::string GameDataHandler::getLocalGameData(const std::string& filepath) {
    std::error_code ec;
    if (!fs::exists(filepath, ec)) return "";
    std::ifstream in(filepath, std::ios::binary);
    if (!in) {
        keepAside(filepath, "it cannot be opened");
        return "";
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::string error;
    const auto record = ::GameData::FromBinary(bytes, error);
    if (!record) {
        keepAside(filepath, error);
        return "";
    }
    return record->ToJson();
}

bool GameDataHandler::keepAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    std::string aside = path + ".unreadable";
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".unreadable-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        fileBlocked_ = true;
        eng::Log::error("GameData: " + path + " cannot be read (" + why + ") and cannot be moved aside (" +
                        ec.message() + "); it is left as it is and this run saves nothing");
        return false;
    }
    eng::Log::error("GameData: " + path + " cannot be read (" + why + "); kept as " + aside +
                    ", starting a new record");
    return true;
}

void GameDataHandler::SetLocalData(const std::string& filePath, const ::GameData& gameData) {
    if (!GameData || fileBlocked_) return;
    // Written next to the file and renamed over it, so a crash mid-write never leaves half a record.
    const std::string temp = filePath + ".tmp";
    const std::vector<uint8_t> bytes = gameData.ToBinary();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            eng::Log::error("GameData: cannot write " + temp);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, filePath, ec);
    if (ec) eng::Log::error("GameData: cannot replace " + filePath + ": " + ec.message());
}

void GameDataHandler::InitGameData() { GameData = ::GameData{}; }

void GameDataHandler::NoInternetLoadGameData() {
    const std::string& path = GameConstants_Nimbrel::LocalGameDataPath();
    const std::string text = getLocalGameData(path);
    if (text.empty()) {
        InitGameData();
        SetLocalData(path, *GameData);
        return;
    }
    GameData = ::GameData::FromJson(text).value_or(::GameData{});
    CheckInItSave();
}

void GameDataHandler::CheckInItSave() {
    if (GameData) SetLocalData(GameConstants_Nimbrel::LocalGameDataPath(), *GameData);
}

void GameDataHandler::Reflect(eng::ClassBuilder<GameDataHandler>& c) {
    c.field("GameData", &GameDataHandler::GameData);
    c.method("NoInternetLoadGameData", &GameDataHandler::NoInternetLoadGameData);
    c.method("InitGameData", &GameDataHandler::InitGameData);
    c.method("CheckInItSave", &GameDataHandler::CheckInItSave);
}
