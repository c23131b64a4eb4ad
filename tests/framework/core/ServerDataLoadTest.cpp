// Loading the two documents during the start-up: from the server, each falling back on its own
// to the packaged copy, and whatever the server sends (broken text, an error page, an error
// status, no answer, too much) never holding the start-up past its limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../FrameworkFixture.h"
#include "engine/core/Assets.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"

namespace fs = std::filesystem;

namespace {

// Runs the whole start-up against a local test server and checks where ServerDataHandler took each
// of its two documents from: the server, the packaged copy or the built-in defaults. A test first
// serves good documents, then points one or both addresses at a route that misbehaves, and only
// then calls load(), which starts the game and returns the two sources. The contents are checked
// as well, so a source label alone does not pass.
const std::string kCommon = R"({"MoreGames":"com.server.common","MenuAd":{"excludeMenuAds":["a.b"]}})";
// The promo code names its source: FROMSERVER here, DINOROAR in the packaged copy and TOVIK907 in
// the built-in defaults.
const std::string kBase = R"({"MenuAds":[1],"Promo":{"PromoCode":"FROMSERVER"},"AdsDelay":{"AdToAdDelay":12}})";

class ServerDataLoadTest : public fwtest::FrameworkFixture {
protected:
    ServerDataHandler* data() const { return ServerDataHandler::Instance; }
    // Runs the start-up to the game and returns where each record came from.
    std::pair<std::string, std::string> load() {
        startInit();
        // An EXPECT and not an ASSERT, because ASSERT macros can only return from functions
        // without a result.
        EXPECT_TRUE(runStartup());
        return {data()->commonSource, data()->baseSource};
    }
    // Replaces one document's address with a route of the test's own.
    void route(const char* field, const std::string& path) {
        set(std::string("PluginManager:PluginManager.") + field + "=\"" + server.url(path) + "\"");
    }
};

TEST_F(ServerDataLoadTest, BothDocumentsFromTheServer) {
    serveOnline(kCommon, kBase);
    EXPECT_EQ(load(), std::make_pair(std::string("server"), std::string("server")));
    EXPECT_EQ(data()->CommonData->MoreGames, "com.server.common");
    EXPECT_EQ(data()->BaseData->Promo.PromoCode, "FROMSERVER");
    EXPECT_TRUE(data()->isInitilized);
    // 12 is the AdToAdDelay of kBase, so a smaller value would mean that the server's delay had
    // not been applied.
    EXPECT_GE(PluginManager::Instance->lastShown, 12.0f);
}

TEST_F(ServerDataLoadTest, EachDocumentFallsBackOnItsOwn) {
    serveOnline(kCommon, kBase);
    server.text("/gone", "not here", 404, "text/plain");
    route("CommonDataURL", "/gone");
    EXPECT_EQ(load(), std::make_pair(std::string("packaged"), std::string("server")));
    EXPECT_EQ(data()->CommonData->MoreGames, "Nimbrel Games") << "the packaged common document";
    EXPECT_EQ(data()->BaseData->Promo.PromoCode, "FROMSERVER");

    // The roles are swapped in a fresh game, so that neither document's fallback can depend on
    // which of the two fails.
    restartGame();
    serveOnline(kCommon, kBase);
    route("BaseDataURL", "/gone");
    EXPECT_EQ(load(), std::make_pair(std::string("server"), std::string("packaged")));
    EXPECT_EQ(data()->CommonData->MoreGames, "com.server.common");
    EXPECT_EQ(data()->BaseData->Promo.PromoCode, "DINOROAR") << "the packaged game document";
}

TEST_F(ServerDataLoadTest, WhateverTheServerSendsTheStartUpGoesOn) {
    struct Case {
        const char* what;
        std::function<void(fwtest::TestServer&, const std::string&)> serve;
    };
    // The 500 answer carries kBase, which would parse, so only its status can rule it out. The
    // array is valid JSON but not an object, and 50u << 20 comes to 52,428,800 bytes.
    const Case cases[] = {
        {"truncated",
         [](fwtest::TestServer& s, const std::string& p) { s.text(p, R"({"MenuAds":[1],"Promo":{"Promo)"); }},
        {"an HTML error page",
         [](fwtest::TestServer& s, const std::string& p) {
             s.text(p, "<html><body><h1>502 Bad Gateway</h1></body></html>", 200, "text/html");
         }},
        {"a 500 status with a document", [](fwtest::TestServer& s, const std::string& p) { s.text(p, kBase, 500); }},
        {"50 MB of data", [](fwtest::TestServer& s, const std::string& p) { s.huge(p, 50u << 20); }},
        {"a JSON array", [](fwtest::TestServer& s, const std::string& p) { s.text(p, "[1,2,3]"); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const char* field : {"CommonDataURL", "BaseDataURL"}) {
            SCOPED_TRACE(std::string(c.what) + " as " + field);
            serveOnline(kCommon, kBase);
            // Five answers for two documents give /bad/1 to /bad/10; a path of its own for each
            // run keeps it from meeting the answer of an earlier one.
            const std::string path = "/bad/" + std::to_string(++n);
            c.serve(server, path);
            route(field, path);
            const auto sources = load();
            const bool common = std::string(field) == "CommonDataURL";
            EXPECT_EQ(sources.first, common ? "packaged" : "server");
            EXPECT_EQ(sources.second, common ? "server" : "packaged");
            EXPECT_EQ(scenes(), (std::vector<std::string>{"Init", "BaseScene", "TestGame"}));
            // Each start-up needs a game that has not yet loaded its data, so the loop ends by
            // resetting it.
            restartGame();
        }
    }
}

TEST_F(ServerDataLoadTest, AServerThatNeverAnswersCostsEachDocumentItsTimeLimit) {
    serveOnline(kCommon, kBase);
    server.held("/silent/common");
    server.held("/silent/base");
    route("CommonDataURL", "/silent/common");
    route("BaseDataURL", "/silent/base");
    netWaitMs = 20;
    startInit();
    int frames = 0;
    // The frame bound ends the loop if the start-up hangs; the ASSERT on the scene then reports
    // it.
    while (scene() != "TestGame" && frames < 200) {
        settleFrame(0.25f);
        ++frames;
    }
    ASSERT_EQ(scene(), "TestGame");
    // Two limits of 10 s in frames of 0.25 s, and a few frames for the rest of the start-up.
    EXPECT_GE(frames, 82);
    // 10 s in steps of 0.25 s is 40 frames, so 80 for two waits one after the other. Waits running
    // side by side would end near 40 frames and miss the lower bound; an extra wait would exceed
    // the upper one.
    EXPECT_LE(frames, 95);
    EXPECT_EQ(data()->commonSource, "packaged");
    EXPECT_EQ(data()->baseSource, "packaged");
}

TEST_F(ServerDataLoadTest, PackagedCopiesMissingOrBrokenGiveTheBuiltInDefaults) {
    // A copy of the game's assets with one packaged document missing and the other broken.
    test::TempDir assets;
    fs::create_directories(assets.path() + "/config");
    // The start-up still has to load its scenes from this directory, so only the documents differ
    // from the real assets.
    fs::copy(eng::Assets::dir() + "/scenes", assets.path() + "/scenes", fs::copy_options::recursive);
    // Cut off in the middle of the list. CommonData.txt is not written at all, which gives the
    // missing case.
    std::ofstream(assets.path() + "/config/BaseData.txt") << "{\"MenuAds\":[0,2";
    const std::string original = eng::Assets::dir();
    eng::Assets::setDir(assets.path());

    serveOnline(kCommon, kBase);
    route("CommonDataURL", "/nothing");
    route("BaseDataURL", "/nothing");
    server.text("/nothing", "", 404, "text/plain");
    const auto sources = load();
    // The asset directory is shared by the whole process, so it is put back before the temporary
    // one goes away and before later tests read from it.
    eng::Assets::setDir(original);
    EXPECT_EQ(sources, std::make_pair(std::string("default"), std::string("default")));
    EXPECT_TRUE(logged("is missing; using the built-in defaults"));
    EXPECT_TRUE(logged("does not parse; using the built-in defaults"));
    EXPECT_EQ(data()->BaseData->Promo.PromoCode, "TOVIK907");
    EXPECT_EQ(data()->CommonData->MenuAd.excludeMenuAds.size(), 3u);
}

TEST_F(ServerDataLoadTest, ThePackagedCopiesParse) {
    for (const char* name : {"CommonData", "BaseData"}) {
        std::string text;
        ASSERT_TRUE(eng::Assets::readText(ServerDataHandler::PackagedPath(name), text)) << name;
        ASSERT_TRUE(nlohmann::json::accept(text)) << name;
    }
    std::string text;
    eng::Assets::readText(ServerDataHandler::PackagedPath("BaseData"), text);
    auto base = BaseData::Parse(text);
    ASSERT_TRUE(base);
    // Parsing alone proves little, because a mistyped member silently keeps its empty default;
    // these checks show that the values were really read.
    EXPECT_FALSE(base->MenuAds.empty());
    EXPECT_FALSE(base->Share.FacebookShare.empty());
    EXPECT_FALSE(base->RatePopUp.levelNumbers.empty());
    EXPECT_GT(base->AdsDelay.AdToAdDelay, 0);
}

}  // namespace
