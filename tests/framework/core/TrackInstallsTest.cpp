// The install counter: reported once per installation, retried on the next start after a
// failure, the package identifier escaped, and a server that never answers given up on.
#include <gtest/gtest.h>

#include "../FrameworkFixture.h"
#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/core/TrackInstallsHandler.h"

namespace {

constexpr const char* kPath = "/gdgbk/installcount.php";

class TrackInstallsTest : public fwtest::FrameworkFixture {
protected:
    // Sets up the handler alone on its object, without the rest of the start-up. TrackServer takes
    // only the base address, because the handler appends the path and query itself.
    TrackInstallsHandler* make() {
        auto* h = world().createObject("PluginManager")->AddComponent<TrackInstallsHandler>();
        h->TrackServer = server.url("");
        return h;
    }
    // Runs the report to its end, as the start-up does.
    void report(TrackInstallsHandler* h) {
        h->Initialize();
        // The flag means the attempt is over, not that it succeeded: failed reports pass here too.
        // Callers have to look at the stored key or the log for the outcome.
        ASSERT_TRUE(stepUntil([h] { return h->isInitialized; }, 20));
    }
};

TEST_F(TrackInstallsTest, ReportedOnceAcrossStarts) {
    server.text(kPath, "OK", 200, "text/plain");
    report(make());
    EXPECT_EQ(server.hits(kPath), 1);
    EXPECT_EQ(eng::PlayerPrefs::GetString("CountIncreasedOnInstall"), "Increased");
    EXPECT_TRUE(logged("Download count increased Successfully"));

    restartGame();
    report(make());
    EXPECT_EQ(server.hits(kPath), 1) << "the second start sends nothing";
}

TEST_F(TrackInstallsTest, AStoredReportSendsNothingAndFinishesOneFrameLater) {
    server.text(kPath, "OK", 200, "text/plain");
    eng::PlayerPrefs::SetString("CountIncreasedOnInstall", "Increased");
    TrackInstallsHandler* h = make();
    h->Initialize();
    // Even with nothing to send, completion is not signalled inside Initialize, so a caller has to
    // let a frame pass.
    EXPECT_FALSE(h->isInitialized);
    step();
    EXPECT_TRUE(h->isInitialized);
    // A request sent by mistake would need time to arrive, so the count is read only after the
    // network is quiet.
    waitForNetwork();
    EXPECT_EQ(server.hits(kPath), 0);
}

TEST_F(TrackInstallsTest, AFailedReportIsTriedAgainOnTheNextStart) {
    server.text(kPath, "busy", 500, "text/plain");
    report(make());
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("CountIncreasedOnInstall"));
    EXPECT_TRUE(logged("Download count couldn't be increased"));

    restartGame();
    report(make());
    EXPECT_EQ(server.hits(kPath), 2);
}

TEST_F(TrackInstallsTest, ThePackageIdentifierIsEscapedInTheQuery) {
    // The identifier is shared by the whole program, so it is put back right after the report. A
    // failed assertion inside report returns only from that helper, so the line that restores it
    // still runs.
    const std::string saved = eng::Application::identifier;
    eng::Application::identifier = "com.nimbrel.dino smash&gamesid=other#x";
    server.text(kPath, "OK", 200, "text/plain");
    report(make());
    eng::Application::identifier = saved;
    // The raw target shows the escaping: space, "&", "=" and "#" become %20, %26, %3D and %23.
    // Unescaped, the "&" would begin a second gamesid parameter and the "#" would cut the query
    // short. The decoded query below proves that the server gets the whole identifier back.
    EXPECT_EQ(server.lastTarget(kPath), std::string(kPath) + "?gamesid=com.nimbrel.dino%20smash%26gamesid%3Dother%23x");
    EXPECT_EQ(server.lastQuery(kPath), "gamesid=com.nimbrel.dino smash&gamesid=other#x");
    EXPECT_EQ(TrackInstallsHandler::CountURL("http://h", "com.nimbrel.dinosmash"),
              "http://h/gdgbk/installcount.php?gamesid=com.nimbrel.dinosmash");
}

TEST_F(TrackInstallsTest, AServerThatNeverAnswersIsGivenUpAfterTheTimeLimit) {
    server.held(kPath);
    TrackInstallsHandler* h = make();
    h->Initialize();
    // 40 frames of 0.25 s reach exactly 10 s, which is still within the limit.
    for (int i = 0; i < 40; ++i) step(1, 0.25f);
    EXPECT_FALSE(h->isInitialized);
    step(2, 0.25f);
    EXPECT_TRUE(h->isInitialized);
    // No key is stored after giving up, so the next start will try again.
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("CountIncreasedOnInstall"));
    EXPECT_TRUE(logged("Download count couldn't be increased"));
}

}  // namespace
