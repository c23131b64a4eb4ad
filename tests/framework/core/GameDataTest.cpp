// The local data file: its exact bytes, its JSON form, files from other writers, and the
// handler's load and save points, including files that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/serial/BinaryRecordWriter.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/GameData.h"
#include "framework/core/GameDataHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Checks that a GameData record survives the way between memory, its binary file and its JSON
// form, and that GameDataHandler creates, keeps, rewrites or sets aside that file at the right
// moments. A byte builder lays out the expected file apart from the class under test, so the tests
// compare whole files and not just round trips. The handler tests share one path and one handler
// pointer; whenever a test calls restart(), make() has to run again before the handler is used.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters because several cases write files of different lengths to one path: a short
// file must not keep the tail of a longer one. The stream closes on return, so the next read sees
// all the bytes.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put(Bytes& b, std::initializer_list<int> v) {
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
}
// Lowest byte first. The cast to unsigned keeps the shift well defined for negative values: -1
// becomes ff ff ff ff, and 31 becomes 1f 00 00 00.
void putInt(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
}
void putText(Bytes& b, const std::string& s) {
    // The length takes a single byte here, so the text has to stay under 128 bytes. A failed
    // ASSERT leaves only this helper; the caller goes on building without the text.
    ASSERT_LT(s.size(), 128u);
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// The file as the record layout lists it: header, library, class with members and types,
// the two values, the message end.
Bytes expectedFile(bool promo, bool rated, const std::string& library, int32_t rootId = 1, int32_t libraryId = 2) {
    Bytes b;
    put(b, {0});
    // Both ids occur twice: rootId here and at the start of the class part, libraryId before the
    // library name and after the member types. Each pair has to match, so other ids change four
    // integers and leave the layout as it is.
    putInt(b, rootId);
    putInt(b, -1);
    putInt(b, 1);
    putInt(b, 0);
    put(b, {12});
    putInt(b, libraryId);
    putText(b, library);
    put(b, {5});
    putInt(b, rootId);
    putText(b, "GameData");
    // The member count governs what follows: two names, two kind bytes, two type bytes and, after
    // the library id, two values, each group in the same member order.
    putInt(b, 2);
    putText(b, "isPromoCodeApplied");
    putText(b, "isRated");
    put(b, {0, 0});  // both primitive
    put(b, {1, 1});  // both Boolean
    putInt(b, libraryId);
    put(b, {promo ? 1 : 0, rated ? 1 : 0});
    put(b, {11});
    return b;
}

}  // namespace

TEST(GameDataFile, BytesFollowTheRecordLayoutForEveryFieldCombination) {
    for (bool promo : {false, true}) {
        for (bool rated : {false, true}) {
            GameData d;
            d.isPromoCodeApplied = promo;
            d.isRated = rated;
            // The message prints the two flags as digits, so "10" means promo set and rated not
            // set.
            EXPECT_EQ(d.ToBinary(), expectedFile(promo, rated, GameData::LibraryName)) << promo << rated;
            std::string error;
            auto back = GameData::FromBinary(d.ToBinary(), error);
            ASSERT_TRUE(back) << error;
            EXPECT_EQ(back->isPromoCodeApplied, promo);
            EXPECT_EQ(back->isRated, rated);
        }
    }
}

// The ids 7 and 31 and the other library name make these bytes differ from what ToBinary gives for
// the same record, so the reader has to take the values from the record and not rely on its own
// writer's header.
TEST(GameDataFile, ReadsAFileWrittenWithAnotherLibraryAndOtherIds) {
    std::string error;
    auto d = GameData::FromBinary(expectedFile(true, false, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral", 7, 31),
                                  error);
    ASSERT_TRUE(d) << error;
    EXPECT_TRUE(d->isPromoCodeApplied);
    EXPECT_FALSE(d->isRated);
}

TEST(GameDataFile, JsonFormHasTheMembersInOrderWithoutWhiteSpace) {
    GameData d;
    EXPECT_EQ(d.ToJson(), R"({"isPromoCodeApplied":false,"isRated":false})");
    d.isRated = true;
    EXPECT_EQ(d.ToJson(), R"({"isPromoCodeApplied":false,"isRated":true})");
    // Members in the reverse order and an unknown one are accepted; the empty text further down
    // gives no record at all.
    auto back = GameData::FromJson(R"({"isRated":true,"isPromoCodeApplied":true,"extra":1})");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isPromoCodeApplied);
    EXPECT_TRUE(back->isRated);
    EXPECT_FALSE(GameData::FromJson(""));
}

TEST(GameDataFile, RefusesOtherObjectsAndMistypedMembers) {
    eng::BinaryObject other;
    // Right library and a member name that GameData has too, so the class name is what sets this
    // object apart.
    other.className = "Settings";
    other.libraryName = GameData::LibraryName;
    other.members = {{"isRated", true}};
    eng::BinaryObject mistyped;
    mistyped.className = "GameData";
    mistyped.libraryName = GameData::LibraryName;
    // An int32 of 1 must not pass for true: a member of the wrong type refuses the whole file,
    // although isRated beside it is well formed.
    mistyped.members = {{"isPromoCodeApplied", int32_t{1}}, {"isRated", true}};
    for (const auto& o : {other, mistyped}) {
        std::string error;
        EXPECT_FALSE(GameData::FromBinary(eng::BinaryRecordWriter::write(o), error)) << o.className;
        EXPECT_FALSE(error.empty());
    }
}

class GameDataHandlerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        make();
    }
    // Kept apart from SetUp so that a test can build the object again after restart(); the handler
    // pointer then moves to the new component.
    void make() {
        eng::GameObject* o = world().createObject("PluginManager");
        handler = o->AddComponent<GameDataHandler>();
        o->AddComponent<NimbrelLibHandler_Nimbrel>();
    }
    std::string path() const { return GameConstants_Nimbrel::LocalGameDataPath(); }
    GameDataHandler* handler = nullptr;
};

TEST_F(GameDataHandlerTest, FirstStartCreatesTheFileWithANewRecord) {
    EXPECT_EQ(path(), data_.path() + "/GameData.dat");
    ASSERT_FALSE(fs::exists(path()));
    // The handler holds no record until the first load, which is what the later pause and quit
    // test builds on.
    EXPECT_FALSE(handler->GameData);
    handler->NoInternetLoadGameData();
    ASSERT_TRUE(handler->GameData);
    EXPECT_FALSE(handler->GameData->isPromoCodeApplied);
    EXPECT_FALSE(handler->GameData->isRated);
    EXPECT_EQ(readFile(path()), GameData{}.ToBinary());
    EXPECT_EQ(handler->getLocalGameData(path()), R"({"isPromoCodeApplied":false,"isRated":false})");
}

TEST_F(GameDataHandlerTest, RatedIsKeptThroughAPauseAndAFreshStart) {
    handler->NoInternetLoadGameData();
    // The flag changes in memory only and the test calls no save, so the pause has to bring it to
    // the file.
    handler->GameData->isRated = true;
    eng::Application::setPaused(true);
    eng::Application::setPaused(false);
    restart();
    make();
    handler->NoInternetLoadGameData();
    ASSERT_TRUE(handler->GameData);
    EXPECT_TRUE(handler->GameData->isRated);
    EXPECT_FALSE(handler->GameData->isPromoCodeApplied);
}

TEST_F(GameDataHandlerTest, PauseOrQuitBeforeTheFirstLoadLeaveTheFileAlone) {
    // No file: nothing is created.
    eng::Application::setPaused(true);
    eng::Application::setPaused(false);
    world().sendApplicationQuit();
    EXPECT_FALSE(fs::exists(path()));
    // A file from an earlier run: not changed.
    GameData stored;
    stored.isPromoCodeApplied = true;
    writeFile(path(), stored.ToBinary());
    // A direct save before the first load must not get through either: this blank record would
    // wipe out the stored promo flag.
    handler->SetLocalData(path(), GameData{});
    eng::Application::setPaused(true);
    eng::Application::setPaused(false);
    world().sendApplicationQuit();
    EXPECT_EQ(readFile(path()), stored.ToBinary());
}

// Every load leaves the file holding the record in this game's layout; one that already does
// is not written again.
TEST_F(GameDataHandlerTest, ALoadWritesTheRecordBackUnlessTheFileHoldsItAlready) {
    struct Case {
        const char* what;
        Bytes stored;
        bool rewritten;
    };
    GameData promo;
    promo.isPromoCodeApplied = true;
    const Case cases[] = {
        {"this game's own file", promo.ToBinary(), false},
        {"another writer's file", expectedFile(true, false, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral", 7, 31),
         true},
    };
    for (const Case& c : cases) {
        writeFile(path(), c.stored);
        // The bytes alone cannot show whether the first case was written again, since old and new
        // content are equal. The inode number can: the test expects a new one after a rewrite and
        // the same one when the file was left alone.
        struct stat was {};
        ASSERT_EQ(::stat(path().c_str(), &was), 0);
        restart();
        make();
        handler->NoInternetLoadGameData();
        ASSERT_TRUE(handler->GameData) << c.what;
        EXPECT_TRUE(handler->GameData->isPromoCodeApplied) << c.what;
        EXPECT_EQ(readFile(path()), promo.ToBinary()) << c.what;
        struct stat now {};
        ASSERT_EQ(::stat(path().c_str(), &now), 0);
        EXPECT_EQ(now.st_ino != was.st_ino, c.rewritten) << c.what;
    }
}

TEST_F(GameDataHandlerTest, QuitSavesTheRecordThroughTheBridge) {
    handler->NoInternetLoadGameData();
    handler->GameData->isPromoCodeApplied = true;
    world().sendApplicationQuit();
    std::string error;
    // Reads the file itself and not the handler's record, which would hold the flag even if
    // nothing had been saved.
    auto onDisk = GameData::FromBinary(readFile(path()), error);
    ASSERT_TRUE(onDisk) << error;
    EXPECT_TRUE(onDisk->isPromoCodeApplied);
}

TEST_F(GameDataHandlerTest, UnreadableFilesAreKeptAsideAndPlayGoesOnWithANewRecord) {
    // A fixed seed gives the same 300 bytes on every run.
    std::mt19937 rng(7);
    Bytes random(300);
    for (auto& b : random) b = static_cast<uint8_t>(rng());
    // Used twice: as the file expected after each case, and cut by its last 3 bytes, the two
    // values and the end mark, as the truncated record.
    const Bytes valid = GameData{}.ToBinary();
    eng::BinaryObject other;
    other.className = "HighScores";
    other.libraryName = GameData::LibraryName;
    other.members = {{"best", int32_t{4200}}};
    const std::string text = "isRated=true\n";
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"an empty file", {}},
        {"random bytes", random},
        {"a truncated record", Bytes(valid.begin(), valid.end() - 3)},
        {"another kind of object", eng::BinaryRecordWriter::write(other)},
        {"a text file", Bytes(text.begin(), text.end())},
    };
    // Counts the files set aside so far, all in one directory: 0 expects the ending ".unreadable",
    // 1 expects ".unreadable-2" and 4 expects ".unreadable-5". A new case has to be one the reader
    // refuses, or the numbering shifts.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path(), c.bytes);
        // Without the record of the previous case, the check below proves that this load made a
        // new one.
        handler->GameData.reset();
        handler->NoInternetLoadGameData();
        ASSERT_TRUE(handler->GameData);
        EXPECT_FALSE(handler->GameData->isRated);
        // The bad file sits under a name of its own, untouched; the next one gets another name.
        const std::string aside = path() + (n == 0 ? ".unreadable" : ".unreadable-" + std::to_string(n + 1));
        ASSERT_TRUE(fs::exists(aside)) << aside;
        EXPECT_EQ(readFile(aside), c.bytes);
        EXPECT_EQ(readFile(path()), valid);
        ++n;
    }
}
