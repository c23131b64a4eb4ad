/*
 * Loads the player's record from its file, holds it in GameData and writes it back.
 * NoInternetLoadGameData is the way in: it checks the data folder, reads the file through
 * getLocalGameData, and either starts and saves a new record or takes the stored one and lets
 * CheckInItSave decide whether a write is needed. An unreadable file goes to keepAside, and if the
 * move fails, fileBlocked_ makes later SetLocalData calls do nothing. readBytes_ and readPath_
 * remember the last successful read, so that an unchanged record is not written again.
 */
#include "framework/core/GameDataHandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"

namespace fs = std::filesystem;

namespace {

// The whole file, or false with the reason (a folder standing in its place, a read error).
bool readWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("it cannot be opened: ") + std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any byte came; that is no failure, so try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("it cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

}  // namespace

void GameDataHandler::OnApplicationPause(bool paused) {
    if (paused && GameData) SetLocalData(GameConstants_Nimbrel::LocalGameDataPath(), *GameData);
}

std::string GameDataHandler::getLocalGameData(const std::string& filepath) {
    std::error_code ec;
    if (!fs::exists(filepath, ec)) return "";
    std::vector<uint8_t> bytes;
    std::string error;
    // Tested before opening, because opening a folder read-only can succeed and would then fail
    // only at the read.
    if (!fs::is_regular_file(filepath, ec)) {
        keepAside(filepath, "it is not a file");
        return "";
    }
    if (!readWhole(filepath, bytes, error)) {
        keepAside(filepath, error);
        return "";
    }
    // The leading :: is needed because the member GameData hides the type of that name inside this
    // class.
    const auto record = ::GameData::FromBinary(bytes, error);
    if (!record) {
        keepAside(filepath, error);
        return "";
    }
    // Remembered only after a full decode, so CheckInItSave does not compare against bytes that
    // gave no record.
    readBytes_ = std::move(bytes);
    readPath_ = filepath;
    return record->ToJson();
}

bool GameDataHandler::keepAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    std::string aside = path + ".unreadable";
    // Looks for a free name, since rename would replace an existing file: GameData.dat.unreadable
    // comes first, then GameData.dat.unreadable-2, then -3.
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
    // The first test is on the record the handler holds, not on the gameData argument, so a save
    // before the first load writes nothing.
    if (!GameData || fileBlocked_) return;
    // Forgotten before the write, whatever its outcome: the file may no longer match readBytes_,
    // and the next CheckInItSave must write instead of skipping.
    readPath_.clear();
    const std::vector<uint8_t> bytes = gameData.ToBinary();
    std::string error;
    if (!eng::AtomicFile::write(filePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                error))
        eng::Log::error("GameData: not saved: " + error + "; " + filePath + " is left as it was");
}

void GameDataHandler::checkDataFolder() {
    if (folderReported_) return;
    const std::string folder = eng::Application::persistentDataPath();
    std::error_code ec;
    // A folder that does not exist is not reported; only something else standing in its place is.
    if (!fs::exists(folder, ec) || fs::is_directory(folder, ec)) return;
    folderReported_ = true;
    eng::Log::error("The data folder " + folder +
                    " is a file, not a folder: nothing the game saves (progress, settings, GameData) can be kept. "
                    "Move that file away, or start the game with another --data-dir.");
    if (NimbrelLibHandler_Nimbrel::Instance) NimbrelLibHandler_Nimbrel::Instance->ShowToast(kDataFolderToast);
}

void GameDataHandler::InitGameData() { GameData = ::GameData{}; }

void GameDataHandler::NoInternetLoadGameData() {
    checkDataFolder();
    const std::string& path = GameConstants_Nimbrel::LocalGameDataPath();
    const std::string text = getLocalGameData(path);
    if (text.empty()) {
        // The record must exist first, because SetLocalData returns at once while GameData is
        // empty.
        InitGameData();
        SetLocalData(path, *GameData);
        return;
    }
    GameData = ::GameData::FromJson(text).value_or(::GameData{});
    CheckInItSave();
}

void GameDataHandler::CheckInItSave() {
    if (!GameData) return;
    const std::string& path = GameConstants_Nimbrel::LocalGameDataPath();
    // A record just read from the file that writes back the file's very bytes leaves it as it
    // is: writing it again would change nothing but make the start wait for the disk.
    if (readPath_ == path && GameData->ToBinary() == readBytes_) return;
    SetLocalData(path, *GameData);
}

void GameDataHandler::Reflect(eng::ClassBuilder<GameDataHandler>& c) {
    c.field("GameData", &GameDataHandler::GameData);
    c.method("NoInternetLoadGameData", &GameDataHandler::NoInternetLoadGameData);
    c.method("InitGameData", &GameDataHandler::InitGameData);
    c.method("CheckInItSave", &GameDataHandler::CheckInItSave);
}
