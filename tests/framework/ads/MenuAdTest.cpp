// The self-promotion menu ad: the image step of the start-up (once a day, again for a new
// promoted game, fetched as configured, bad or oversized downloads kept out, a time limit)
// and "BaseScene" walking MenuAds: the start-up AdMob interstitial, the image, or straight
// into the game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../TestServer.h"
#include "AdsFixture.h"
#include "engine/app/Application.h"
#include "engine/net/Net.h"
#include "engine/net/Reachability.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PictureLibrary.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"
#include "framework/core/CommonData.h"
#include "framework/core/GameConstants_Nimbrel.h"
#include "framework/core/MenuAdHandler_Nimbrel.h"
#include "framework/core/NimbrelAdHandler_Nimbrel.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/core/ads/AdmobHandler_Nimbrel.h"
#include "platform/native/NativeFunctionalities.h"

namespace adstest {
namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;
using eng::PlayerPrefs;
using Names = std::vector<std::string>;

// SetUp puts this day behind Today(), so the expected texts and the day differences do not depend
// on the machine's clock.
constexpr chr::year_month_day kToday{chr::year{2024}, chr::month{3}, chr::day{10}};
const std::string kPackage = "com.nimbrel.pterodash";

// The bytes are PNG whatever the served path or content type says, so the .jpg addresses below
// deliver PNG data. The string is built from an iterator range because encoded pictures hold zero
// bytes, which would end a C string early.
std::string pictureBytes(int w, int h, glm::u8vec4 colour) {
    const std::vector<uint8_t> png = eng::ImageIO::encodePng(eng::Image(w, h, colour));
    return std::string(png.begin(), png.end());
}

// Reads in binary so that stored pictures compare byte for byte. A file that cannot be opened
// gives an empty string, which then fails the comparison instead of throwing.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MenuAdTest : public AdsFixture {
protected:
    // The base set-up comes first because plugin_ is used right after it. The tests then start
    // from one promoted game whose picture the local server offers, with NIMBREL as the only menu
    // ad. Cases that need something else call useLink or configure again, which replaces these
    // values.
    void SetUp() override {
        AdsFixture::SetUp();
        ASSERT_TRUE(plugin_->AddComponent("NimbrelAdHandler_Nimbrel"));
        ASSERT_TRUE(plugin_->AddComponent("GameDataHandler"));
        PluginManager::Instance->NextScene = "TestGame";
        NimbrelAdHandler_Nimbrel::Today() = [] { return kToday; };
        // TestGame is only a name here: everything is unloaded and the current scene is set with
        // index -1. Other scenes are built from their real scene data, so BaseScene runs with its
        // own objects and components.
        eng::World::current().setSceneReader([](const std::string& name, std::string&) {
            if (name == "TestGame") {
                eng::World::current().unloadSceneExcept({});
                eng::World::current().setCurrentScene("TestGame", -1);
            } else {
                eng::SceneLoader::build(eng::SceneLoader::readScene(name));
            }
            return true;
        });
        server.text("/promo.jpg", pictureBytes(60, 37, {200, 40, 40, 255}), 200, "image/jpeg");
        useLink(server.url("/promo.jpg"));
        BaseData b = record({ADS::VUNGLE});
        b.MenuAds = {ADS::NIMBREL};
        configure(b);
        frame();
    }
    // The server is a member and is destroyed only after TearDown, so the network is shut down
    // while the server a transfer may be talking to still exists.
    void TearDown() override {
        eng::Net::shutdown();
        AdsFixture::TearDown();
    }

    // Replaces the whole CommonData, so a call without exclusions also clears those of an earlier
    // call. The portrait link leads to a path that no test gives content, so asking for the wrong
    // orientation would not count as a hit on the expected picture.
    void useLink(const std::string& link, std::vector<std::string> excluded = {}) {
        CommonData c;
        c.MenuAd.NimbrelAd.Landscape_Link = link;
        c.MenuAd.NimbrelAd.Portrait_Link = server.url("/portrait.jpg");
        c.MenuAd.NimbrelAd.PackageName = kPackage;
        c.MenuAd.excludeMenuAds = std::move(excluded);
        ServerDataHandler::Instance->CommonData = std::make_shared<CommonData>(c);
    }
    NimbrelAdHandler_Nimbrel& imageStep() { return *NimbrelAdHandler_Nimbrel::Instance; }
    // Waits in real time (no frame passes) for a running download, then lets a few frames
    // hand its completion to the main thread.
    void settleDownload() {
        // Gives up after 5000 sleeps of a millisecond, at least five seconds, so a stuck download
        // cannot hang the run. Giving up is not reported here; the caller's expectations show it.
        for (int i = 0; i < 5000 && imageStep().downloading(); ++i) std::this_thread::sleep_for(chr::milliseconds(1));
        frames(0.2f);
    }
    // Leaves the two preferences that a finished download leaves, the date and the promoted
    // package, without touching the image file.
    void downloaded(chr::year_month_day day, const std::string& package) {
        PlayerPrefs::SetString(GameConstants_Nimbrel::MENUAD_DOWNLOADED, NimbrelAdHandler_Nimbrel::DateText(day));
        PlayerPrefs::SetString(GameConstants_Nimbrel::PreviousAdPkg, package);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // next line can already read it.
    void writeImage(const std::string& bytes) {
        std::ofstream(NimbrelAdHandler_Nimbrel::ImagePath(), std::ios::binary) << bytes;
    }

    void enterBaseScene() {
        world().loadSceneNow("BaseScene");
        ASSERT_EQ(world().sceneIndex(), 1);
        frames(0.2f);
    }
    eng::GameObject* panel() const { return eng::World::current().findPath("MenuAdCanvas/MenuAd"); }
    // A missing panel counts as not shown, so this can also be asked once BaseScene has given way
    // to the game.
    bool panelShown() const { return panel() && panel()->activeSelf(); }

    fwtest::TestServer server;
};

// ---------------------------------------------------------------- the image step

struct DayCase {
    const char* name;
    std::optional<chr::year_month_day> last;  // the stored download date, none = no record
    // Stored only together with a date; a case without `last` leaves both preferences unset.
    std::string storedPackage;
    std::string storedText;  // replaces the date text when given
    bool downloads;
};

// Each case sets up the stored record, runs Initialize again and counts the requests that reach
// the server. Whether a download happens must follow from the date and the package alone: equal
// day and equal package is the one combination that skips it.
TEST_F(MenuAdTest, TheImageIsDownloadedOncePerDayOrForANewPromotedGame) {
    using chr::days;
    // Day arithmetic needs sys_days, since year_month_day can only add months and years. From 10
    // March 2024, minus 1 is 9 March, minus 31 is 8 February (a leap year) and plus 3 is 13 March.
    const chr::sys_days today{kToday};
    const DayCase cases[] = {
        {"last download yesterday", chr::year_month_day{today - days{1}}, kPackage, "", true},
        {"last download today", kToday, kPackage, "", false},
        {"last download a month ago", chr::year_month_day{today - days{31}}, kPackage, "", true},
        {"another promoted game, downloaded today", kToday, "com.nimbrel.reefracer", "", true},
        {"no record", std::nullopt, "", "", true},
        {"a date that does not read", kToday, kPackage, "yesterday-ish", true},
        {"a date after today", chr::year_month_day{today + days{3}}, kPackage, "", true},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that downloads leaves today's date and package behind; without clearing them the
        // "no record" case would find a record.
        PlayerPrefs::DeleteAll();
        if (c.last) downloaded(*c.last, c.storedPackage);
        // Written after downloaded(), so it overwrites the date text and leaves the matching
        // package in place. Only the unreadable date can then cause the download.
        if (!c.storedText.empty()) PlayerPrefs::SetString(GameConstants_Nimbrel::MENUAD_DOWNLOADED, c.storedText);
        // The server keeps counting over all the cases, so each case compares with the count at
        // its start.
        const int hits = server.hits("/promo.jpg");
        // The previous case left this true, and the expectations below would pass even if
        // Initialize did nothing.
        imageStep().isIntialized = false;
        imageStep().Initialize();
        // Checked before settleDownload, which runs frames: with nothing to fetch, Initialize
        // itself must finish the step.
        if (!c.downloads) {
            EXPECT_TRUE(imageStep().isIntialized) << "the start-up goes on in the same frame";
        }
        settleDownload();
        EXPECT_EQ(server.hits("/promo.jpg") - hits, c.downloads ? 1 : 0);
        EXPECT_TRUE(imageStep().isIntialized);
        if (c.downloads) {
            EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Nimbrel::MENUAD_DOWNLOADED), "2024-03-10 00:00:00");
            EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Nimbrel::PreviousAdPkg), kPackage);
            EXPECT_TRUE(fs::exists(NimbrelAdHandler_Nimbrel::ImagePath()));
        }
    }
}

// ParseDate accepts just the form DateText writes. The rejected texts cover an empty string, a
// missing time, month 13, 30 February, a time other than midnight and one character too many.
TEST_F(MenuAdTest, StoredDatesReadBackAsWritten) {
    const chr::year_month_day d{chr::year{2019}, chr::month{12}, chr::day{25}};
    EXPECT_EQ(NimbrelAdHandler_Nimbrel::DateText(d), "2019-12-25 00:00:00");
    EXPECT_EQ(NimbrelAdHandler_Nimbrel::ParseDate("2019-12-25 00:00:00"), d);
    for (const char* bad : {"", "2019-12-25", "2019-13-01 00:00:00", "2019-02-30 00:00:00", "2019-12-25 10:00:00",
                            "2019-12-25 00:00:00x"})
        EXPECT_FALSE(NimbrelAdHandler_Nimbrel::ParseDate(bad)) << bad;
}

struct DownloadCase {
    const char* name;
    std::string path;  // served path ("" = use the link as given)
    std::string body;
    bool secure;  // the configured link is https
    bool replaces;
};

// Every case starts with a small good picture on disk and calls DownLoadAd directly, so the
// once-a-day decision plays no part. A failed download must leave that picture, the preferences
// and the folder as they were.
TEST_F(MenuAdTest, OnlyAGoodPictureReplacesTheStoredImage) {
    const std::string good = pictureBytes(8, 5, {10, 200, 10, 255});
    // The oversized body is one byte over the limit. The https case has a perfectly good picture
    // as its body, so only the address can make it fail.
    const DownloadCase cases[] = {
        {"a good picture", "/fresh.jpg", pictureBytes(600, 372, {0, 0, 255, 255}), false, true},
        {"larger than 5 MB", "/huge.jpg", std::string(NimbrelAdHandler_Nimbrel::kMaxImageBytes + 1, 'x'), false, false},
        {"not a picture", "/broken.jpg", "<html>404 but served as 200</html>", false, false},
        {"an https address stays https", "/secure.jpg", pictureBytes(8, 8, {1, 2, 3, 255}), true, false},
    };
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        writeImage(good);
        server.text(c.path, c.body, 200, "image/jpeg");
        std::string link = server.url(c.path);
        // Swaps the leading "http" for "https" and keeps host, port and path. A fall-back to plain
        // http would therefore reach this same server and show up as a hit.
        if (c.secure) link.replace(0, 4, "https");
        useLink(link);
        const size_t m = mark();
        imageStep().DownLoadAd();
        settleDownload();
        // Comparing bytes also shows that the download is stored as received and not encoded
        // again.
        EXPECT_EQ(fileText(NimbrelAdHandler_Nimbrel::ImagePath()), c.replaces ? c.body : good);
        EXPECT_FALSE(fs::exists(NimbrelAdHandler_Nimbrel::ImagePath() + ".download"));
        EXPECT_EQ(PlayerPrefs::HasKey(GameConstants_Nimbrel::MENUAD_DOWNLOADED), c.replaces)
            << "only a completed download counts for the day";
        // rfind with position 0 tests for a prefix; the reason that follows it differs from case
        // to case and is not compared.
        bool failedLine = false;
        for (const std::string& l : logSince(m))
            failedLine = failedLine || l.rfind("Menu ad download failed: ", 0) == 0;
        EXPECT_EQ(failedLine, !c.replaces);
        // Fetched over the address as configured: a secure one is never asked over plain http.
        EXPECT_EQ(server.hits(c.path), c.secure ? 0 : 1);
        EXPECT_TRUE(imageStep().isIntialized);
    }
}

// The server holds its answer back, so only the time limit can end the step. The two waits
// straddle it: after 7.9 seconds the start-up is still at "created", and by 8.1 seconds it has
// reached "hand-over".
TEST_F(MenuAdTest, TheStartUpWaitsForTheDownloadOnlySoLong) {
    server.held("/slow.jpg", pictureBytes(4, 4, {9, 9, 9, 255}));
    useLink(server.url("/slow.jpg"));
    const size_t m = mark();
    imageStep().Initialize();
    frames(7.9f);
    EXPECT_FALSE(imageStep().isIntialized);
    EXPECT_EQ(PluginManager::Instance->startupStep(), "created");
    frames(0.2f);
    EXPECT_TRUE(loggedSince(m, "Menu ad download not finished in time; the game goes on"));
    EXPECT_TRUE(imageStep().isIntialized);
    EXPECT_EQ(PluginManager::Instance->startupStep(), "hand-over");
    // Lets the held answer go, so that no request is still waiting on the server when the fixture
    // is taken down.
    server.release();
}

// Initialize must finish the step in the call itself. The frames in settleDownload then give a
// request that was started anyway the chance to show up in the hit count.
TEST_F(MenuAdTest, NoReachabilityNoDownload) {
    eng::Reachability::set(eng::NetworkReachability::NotReachable);
    imageStep().Initialize();
    EXPECT_TRUE(imageStep().isIntialized);
    settleDownload();
    EXPECT_EQ(server.hits("/promo.jpg"), 0);
}

// ---------------------------------------------------------------- BaseScene

TEST_F(MenuAdTest, TheImageIsShownAndClosedIntoTheGame) {
    // At 600 pixels wide this differs from the 60 pixel picture the server offers, so the width
    // check below proves that the stored file is on screen.
    writeImage(pictureBytes(600, 372, {30, 90, 200, 255}));
    enterBaseScene();
    ASSERT_TRUE(panelShown());
    EXPECT_TRUE(MenuAdHandler_Nimbrel::isAdLoaded);
    eng::GameObject* image = world().findPath("MenuAdCanvas/MenuAd/Image");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetComponent<eng::UIImage>()->picture, MenuAdHandler_Nimbrel::PictureName);
    EXPECT_EQ(eng::PictureLibrary::image(MenuAdHandler_Nimbrel::PictureName).width, 600);
    frames(5);
    EXPECT_EQ(world().sceneName(), "BaseScene") << "the image waits for the player";
    // The click only starts the change of scene; the frames after it are needed before TestGame is
    // current.
    world().findPath("MenuAdCanvas/MenuAd/Close")->GetComponent<eng::UIButton>()->click();
    frames(0.1f);
    EXPECT_EQ(world().sceneName(), "TestGame");
    // A later visit shows nothing.
    enterBaseScene();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(world().sceneName(), "TestGame");
}

// Pausing and resuming stand for the player leaving for the store and returning. The scene must
// not change while the game is paused, only after it resumes.
TEST_F(MenuAdTest, ATapOpensTheStoreAndComingBackOpensTheGame) {
    writeImage(pictureBytes(600, 372, {30, 90, 200, 255}));
    enterBaseScene();
    ASSERT_TRUE(panelShown());
    // The list is compared as a whole, so addresses opened earlier have to go first.
    eng::Application::clearOpenedUrls();
    world().findPath("MenuAdCanvas/MenuAd/Image")->GetComponent<eng::UIButton>()->click();
    EXPECT_EQ(eng::Application::openedUrls(), Names{"market://details?id=" + kPackage});
    eng::Application::setPaused(true);
    frames(0.1f);
    EXPECT_EQ(world().sceneName(), "BaseScene");
    eng::Application::setPaused(false);
    frames(0.1f);
    EXPECT_EQ(world().sceneName(), "TestGame");
}

// The mediation walk test has a struct of the same name; both sit in unnamed namespaces, so they
// remain separate types.
struct WalkCase {
    const char* name;
    std::vector<ADS> menuAds;
    bool admobLoaded;
    bool imageFile;
    bool installed;
    bool excluded;
    const char* shows;                 // "admob", "image" or "" (straight into the game)
    // Matters only when imageFile is true. The default lets the other rows leave it out.
    const char* storedImage = "good";  // "good", "broken" or "huge" (larger than 5 MB)
};

TEST_F(MenuAdTest, BaseSceneWalksTheMenuAds) {
    // The rows differ from each other in few conditions. An AdMob interstitial that is not loaded
    // passes the turn to the image, but UNITY in front does not: the game opens although a good
    // image is stored. An installed promoted game or an excluded identifier also hides a good
    // image.
    const WalkCase cases[] = {
        {"AdMob loaded", {ADS::ADMOB, ADS::NIMBREL}, true, true, false, false, "admob"},
        {"AdMob not loaded, an earlier image", {ADS::ADMOB, ADS::NIMBREL}, false, true, false, false, "image"},
        {"AdMob not loaded, no image", {ADS::ADMOB, ADS::NIMBREL}, false, false, false, false, ""},
        {"the promoted game is installed", {ADS::NIMBREL}, false, true, true, false, ""},
        {"this game shows no menu ads", {ADS::NIMBREL}, false, true, false, true, ""},
        {"another network first", {ADS::UNITY, ADS::NIMBREL}, false, true, false, false, ""},
        {"no menu ads", {}, false, true, false, false, ""},
        {"a stored image that does not decode", {ADS::NIMBREL}, false, true, false, false, "", "broken"},
        {"a stored image larger than 5 MB", {ADS::NIMBREL}, false, true, false, false, "", "huge"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Static, so it outlives the scene and the case. Showing the image sets it, and after that
        // a visit shows nothing; each case has to begin as a first visit.
        MenuAdHandler_Nimbrel::isAdLoaded = false;
        // Leaves the scene of the previous case before the new configuration is set, so that
        // BaseScene is entered afresh each time.
        world().loadSceneNow("TestGame");
        BaseData b = record({ADS::VUNGLE});
        b.MenuAds = c.menuAds;
        configure(b);
        useLink(server.url("/promo.jpg"), c.excluded ? Names{eng::Application::identifier} : Names{});
        platform::NativeFunctionalities::Instance->installedApps = c.installed ? Names{kPackage} : Names{};
        // With an error code the removal cannot throw. The file has to go because an earlier case
        // may have stored one, and "no image" must mean none.
        std::error_code ec;
        fs::remove(NimbrelAdHandler_Nimbrel::ImagePath(), ec);
        const std::string stored = c.storedImage;
        // The "huge" file begins with a complete valid picture followed by as many zero bytes as
        // the limit allows, so it is over the limit by the length of the picture. Its size is what
        // rules it out, while "broken" is small but does not decode.
        if (c.imageFile)
            writeImage(stored == "broken" ? std::string("GIF89a but not really")
                       : stored == "huge" ? pictureBytes(600, 372, {30, 90, 200, 255}) +
                                                std::string(NimbrelAdHandler_Nimbrel::kMaxImageBytes, '\0')
                                          : pictureBytes(600, 372, {30, 90, 200, 255}));
        AdmobHandler_Nimbrel& admob = *AdmobHandler_Nimbrel::Instance;
        admob.Initialize();  // the start-up's menu request
        frames(1);
        if (!c.admobLoaded && admob.interstitial) admob.interstitial->Destroy();
        ASSERT_EQ(admob.IsInterstitialLoaded(), c.admobLoaded);
        // Taken before the scene is entered, so the close line looked for below must come from
        // this visit.
        const size_t m = mark();
        enterBaseScene();
        const std::string shows = c.shows;
        EXPECT_EQ(platform::ads::AdClient::shownAd(), shows == "admob" ? "AdMob interstitial" : "");
        EXPECT_EQ(panelShown(), shows == "image");
        if (shows.empty()) {
            EXPECT_EQ(world().sceneName(), "TestGame");
            continue;
        }
        EXPECT_EQ(world().sceneName(), "BaseScene");
        if (shows == "admob") {
            EXPECT_EQ(mediation().LoadedAd, ADS::NONE) << "the start-up's interstitial is used up";
            frames(4);  // it closes itself after its length, and the game opens
            EXPECT_TRUE(loggedSince(m, "ads: AdMob close interstitial"));
            EXPECT_EQ(world().sceneName(), "TestGame");
        } else {
            // Calls the handler directly; the click on the Close button has its own test above.
            MenuAdHandler_Nimbrel::Instance->Close();
            frames(0.1f);
            EXPECT_EQ(world().sceneName(), "TestGame");
        }
    }
}

// A good image is stored and NIMBREL is configured, so the missing connection is the only thing
// that can keep the panel hidden.
TEST_F(MenuAdTest, NoReachabilityInBaseSceneGoesStraightIntoTheGame) {
    writeImage(pictureBytes(600, 372, {30, 90, 200, 255}));
    eng::Reachability::set(eng::NetworkReachability::NotReachable);
    enterBaseScene();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(world().sceneName(), "TestGame");
    EXPECT_FALSE(MenuAdHandler_Nimbrel::isAdLoaded);
}

}  // namespace
}  // namespace adstest
