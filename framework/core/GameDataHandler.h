// Owns the framework's record of the player (GameData) and its file "GameData.dat" in the
// persistent data folder: loaded on the way into the game, saved on pause, on quit and right
// after every load. A file that exists but cannot be read as a GameData (a read error, a
// folder in its place, bytes that do not decode) is kept aside under another name, never
// overwritten, and play goes on with a new record. A save replaces the file whole or not at
// all. A data folder that is a plain file is reported once, on screen and in the log.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "framework/core/GameData.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class GameDataHandler : public eng::Singleton<GameDataHandler> {
public:
    // Empty until the first load; other parts change its fields and rely on the next save.
    std::optional<::GameData> GameData;

    // The stored record's JSON form, or "" when there is no file (or it had to be kept aside).
    std::string getLocalGameData(const std::string& filepath);
    // Writes gameData to the file, replacing it; does nothing while the handler holds no record.
    void SetLocalData(const std::string& filePath, const ::GameData& gameData);
    void InitGameData();
    // The load used on every path into the game: the stored record, or a new one written at once.
    void NoInternetLoadGameData();
    void CheckInItSave();

    void OnApplicationPause(bool paused) override;

    // The toast shown when the data folder is a plain file.
    static inline const std::string kDataFolderToast = "Progress cannot be saved: the data folder is a file";
    static void Reflect(eng::ClassBuilder<GameDataHandler>& c);

private:
    // Renames an unreadable file out of the way; false when even that failed.
    bool keepAside(const std::string& path, const std::string& why);
    void checkDataFolder();

    // Set when an unreadable file could not be moved: saving would destroy it, so we do not.
    bool fileBlocked_ = false;
    // What the last getLocalGameData read from `readPath_`, while nothing has been saved since.
    std::vector<uint8_t> readBytes_;
    std::string readPath_;
    bool folderReported_ = false;
};
