// The framework's files on an unlucky machine, through the real start-up of scene 0: a full
// disk or a file-size limit never costs the file that was there (GameData.dat, the native
// component's notifications, the preferences); a data file that cannot be read, or a
// notification store with entries of the wrong shape, is set aside and the start-up goes on;
// a data folder that is a plain file is told to the player once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "../FrameworkFixture.h"
#include "engine/app/AppRunner.h"
#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/core/GameData.h"
#include "framework/core/GameDataHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"
#include "platform/native/NativeFunctionalities.h"
#include "support/DiskFaults.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Handed to serveOnline together with kBase for the online pass of the folder test; the offline
// starts do not use them.
const std::string kCommon =
    R"({"MoreGames":"com.nimbrel.pterodash","ExitPage":{"Landscape_Link":"","Portrait_Link":""}})";
const std::string kBase =
    R"({"MenuAds":[1],"InterstitialAds":[3,1,2],"AdsDelay":{"AdToAdDelay":30,"LevelCompletedDelay":1,"LevelFailedDelay":1}})";

// A missing file reads as empty, so tests that compare before and after must first make sure the
// file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DataFileFaultsTest : public fwtest::FrameworkFixture {
protected:
    // Points the connection probe at a local port that refuses connections, so it fails without
    // depending on the machine's own network. It has to be set before startInit, the order
    // startOffline keeps.
    void offline() {
        set("PluginManager:InternetHandler.probeURL=\"http://127.0.0.1:" + std::to_string(fwtest::refusedPort()) +
            "/\"");
    }
    std::string file(const std::string& name) const { return data_.path() + "/" + name; }
    GameDataHandler* data() const { return GameDataHandler::Instance; }
    platform::NativeFunctionalities* native() const { return platform::NativeFunctionalities::Instance; }
    bool startOffline() {
        offline();
        startInit();
        return runStartup();
    }
    // Looks for .tmp files directly in the data folder: one left there would mean that a save was
    // begun and not cleaned up after it failed.
    std::vector<std::string> tempFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(data_.path()))
            if (e.path().extension() == ".tmp") out.push_back(e.path().string());
        return out;
    }
};

// Each pass makes one good save of all three files, changes something in each while writing fails,
// compares the bytes, then lets writing work again and checks that the changes held in memory
// reach the disk.
TEST_F(DataFileFaultsTest, AFullDiskOrASizeLimitLeavesEveryFileAsItWas) {
    enum class Fault { FullDisk, FileSizeLimit };
    for (Fault fault : {Fault::FullDisk, Fault::FileSizeLimit}) {
        SCOPED_TRACE(fault == Fault::FullDisk ? "a full tmpfs" : "a file-size limit");
        // Prints and continues, because GTEST_SKIP would leave the whole test and the file-size
        // pass would not run either.
        if (fault == Fault::FullDisk && geteuid() != 0) {
            std::cout << "[  SKIPPED ] a full tmpfs needs root\n";
            continue;
        }
        restartGame();
        // Declared for the whole pass, since the saves after the fault also go to this disk.
        std::optional<test::FullDisk> disk;
        if (fault == Fault::FullDisk) {
            for (const auto& e : fs::directory_iterator(data_.path())) fs::remove_all(e.path());
            disk.emplace(data_.path());
            if (!disk->ok()) {
                std::cout << "[  SKIPPED ] tmpfs cannot be mounted here\n";
                continue;
            }
            // The preferences were opened before the tmpfs was put over the folder, so they are
            // opened again on the new disk.
            eng::PlayerPrefs::open(data_.path());
        }
        ASSERT_TRUE(startOffline());
        eng::PlayerPrefs::SetInt("totalscore", 2500);
        step(1);
        const std::vector<std::string> names = {"GameData.dat", "prefs.json", "native_notifications.json"};
        std::map<std::string, std::string> before;
        for (const std::string& n : names) {
            // Without this, a file that was never written would compare as empty with empty and
            // the test would pass.
            ASSERT_TRUE(fs::exists(file(n))) << n;
            before[n] = readFile(file(n));
        }

        {
            // Lives only in this block, so leaving the block lifts the limit before the later
            // save.
            std::optional<test::FileSizeLimit> limit;
            if (fault == Fault::FullDisk)
                disk->fill();
            else
                limit.emplace(16);
            // One change for each file: the rating for GameData.dat, the score for prefs.json and
            // the notification for native_notifications.json.
            data()->GameData->isRated = true;
            eng::PlayerPrefs::SetInt("totalscore", 99000);
            NimbrelLibHandler_Nimbrel::Instance->SetLocalNotification(7, 60000, "Come back and smash");
            eng::Application::setPaused(true);  // GameData and the preferences are saved on pause
            eng::Application::setPaused(false);
            step(3);
        }
        for (const std::string& n : names) EXPECT_EQ(readFile(file(n)), before[n]) << n << " was changed";
        EXPECT_EQ(tempFiles(), std::vector<std::string>{});
        EXPECT_TRUE(logged("GameData: not saved"));
        EXPECT_EQ(countLogged("preferences: cannot"), 1) << "said once, not every frame";
        EXPECT_TRUE(logged("native: notifications not saved"));

        // Room again: the next save keeps what the player did meanwhile.
        if (disk) fs::remove(data_.path() + "/filler");
        // Neither value is set again after the failure, so what this save writes must have been
        // kept in memory. Pausing triggers it as it did above.
        eng::Application::setPaused(true);
        eng::Application::setPaused(false);
        const std::string bytes = readFile(file("GameData.dat"));
        std::string error;
        const auto saved = GameData::FromBinary(std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
        ASSERT_TRUE(saved) << error;
        EXPECT_TRUE(saved->isRated);
        EXPECT_EQ(json::parse(readFile(file("prefs.json")))["totalscore"], 99000);
        EXPECT_TRUE(logged("preferences: saved again"));
    }
}

// Runs both ways because the start-up takes its data from the server in one case and does without
// it in the other; both must get past the folder.
TEST_F(DataFileFaultsTest, AFolderInPlaceOfTheDataFileIsSetAsideOfflineAndOnline) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        restartGame();
        for (const auto& e : fs::directory_iterator(data_.path())) fs::remove_all(e.path());
        // The inner folder makes the obstacle non-empty, and finding it later under the new name
        // shows that the folder was moved with its contents.
        fs::create_directories(file("GameData.dat/inside"));
        if (online) {
            serveOnline(kCommon, kBase);
            startInit();
        } else {
            offline();
            startInit();
        }
        ASSERT_TRUE(runStartup()) << "the start-up must reach the game";
        EXPECT_EQ(scenes().back(), "TestGame");
        ASSERT_TRUE(data()->GameData);
        // Nothing could be loaded, so the game runs on fresh data, which is then saved as a
        // regular file under the old name.
        EXPECT_FALSE(data()->GameData->isRated);
        EXPECT_TRUE(fs::is_regular_file(file("GameData.dat")));
        EXPECT_TRUE(fs::is_directory(file("GameData.dat.unreadable/inside"))) << "kept aside as it was";
        EXPECT_TRUE(logged("GameData: " + file("GameData.dat") + " cannot be read"));
    }
}

TEST_F(DataFileFaultsTest, NotificationEntriesOfTheWrongShapeAreSetAsideAndTheBridgeStarts) {
    // Good entries stand between bad ones. In channels, 0 is a number and 2 has a numeric id; in
    // pending, 0 has a text id, 2 is a string and 3 has a text time; delivered is an object where
    // a list is expected. That leaves one channel and one notification, whose fireAtMs is large
    // enough to keep it pending.
    const std::string stored = R"({
  "channels": [5, {"id": "old_channel", "name": "Old", "description": "kept"}, {"id": 12}],
  "pending": [{"id": "x"}, {"id": 3, "fireAtMs": 99999999999999, "title": "Dino Smash", "message": "Come back"},
              "junk", {"id": 4, "fireAtMs": "soon"}],
  "delivered": {"id": 1}
})";
    std::ofstream(file("native_notifications.json")) << stored;
    ASSERT_TRUE(startOffline());
    stepSeconds(3);

    for (const std::string& line : log()) {
        EXPECT_EQ(line.find("of NativeFunctionalities"), std::string::npos) << line;
        EXPECT_EQ(line.find("of NimbrelLibHandler_Nimbrel"), std::string::npos) << line;
    }
    // The bridge went on past the channel to its last start step.
    EXPECT_TRUE(logged("LocalNotificationHandler_Nimbrel"));
    const json now = json::parse(readFile(file("native_notifications.json")));
    // The sizes are asserted before indexing because the const operator[] of the json library does
    // not check its range. The second channel is "channel_id", added during the start-up behind
    // the stored one.
    ASSERT_EQ(now["channels"].size(), 2u);
    EXPECT_EQ(now["channels"][0]["id"], "old_channel");
    EXPECT_EQ(now["channels"][1]["id"], "channel_id");
    ASSERT_EQ(now["pending"].size(), 1u);
    EXPECT_EQ(now["pending"][0]["id"], 3);
    EXPECT_EQ(now["delivered"], json::array());
    EXPECT_EQ(readFile(file("native_notifications.json.unreadable")), stored) << "the file as it was, kept once";
    // The store is read repeatedly during the three seconds, and those reads must not set the file
    // aside a second time.
    EXPECT_FALSE(fs::exists(file("native_notifications.json.unreadable-2")));
    EXPECT_EQ(countLogged("set aside: channels[0], channels[2], pending[0], pending[2], pending[3], delivered"), 1);
}

// The cleaned store cannot be written back, so the bad entry stays on disk and each new read meets
// it again. Both messages must still appear just once.
TEST_F(DataFileFaultsTest, BadNotificationEntriesOnADiskThatRefusesWritesAreToldOnce) {
    const std::string stored = R"({"channels": [5], "pending": [], "delivered": []})";
    std::ofstream(file("native_notifications.json")) << stored;
    {
        // Covers the whole start-up and ends before the checks.
        test::FileSizeLimit limit(16);
        ASSERT_TRUE(startOffline());
        stepSeconds(3);  // the store is read again every second
    }
    EXPECT_EQ(countLogged("set aside: channels[0]"), 1);
    EXPECT_EQ(countLogged("native: notifications not saved"), 1);
    EXPECT_EQ(readFile(file("native_notifications.json")), stored);
}

TEST_F(DataFileFaultsTest, ADataFolderThatIsAFileIsToldOnceOnScreenAndInTheLog) {
    // The running game is shut down before its folder is replaced, and restartGame then starts on
    // the plain file.
    eng::AppRunner::shutdown();
    fs::remove_all(data_.path());
    std::ofstream(data_.path()) << "not a folder";
    restartGame();
    ASSERT_TRUE(startOffline()) << "the game still opens";
    step(1);
    EXPECT_EQ(native()->currentToast(), "Progress cannot be saved: the data folder is a file");
    // A changed score before each step gives the preferences something new to save, so a message
    // repeated for every attempt would be counted below.
    for (int i = 0; i < 3; ++i) {
        eng::PlayerPrefs::SetInt("totalscore", 100 * i);
        step(1);
    }
    data()->NoInternetLoadGameData();  // a second load on the way into the game
    stepSeconds(3);
    EXPECT_EQ(countLogged("The data folder " + data_.path() + " is a file, not a folder"), 1);
    EXPECT_EQ(countLogged("preferences: cannot"), 1);
    EXPECT_EQ(readFile(data_.path()), "not a folder");
}

}  // namespace
