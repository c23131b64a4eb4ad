// Sign-in: guest, Facebook and Twitter from the sign-in page's calls, the stored type and
// name, the profile picture, sign-out, Facebook's share step and its hook, a session kept
// across runs, and graph answers and pictures that are not what they should be.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../TestServer.h"
#include "ServicesFixture.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ImageIO.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/services/FacebookHandler_Nimbrel.h"
#include "framework/services/LoginHandler.h"
#include "framework/services/LoginSceneCalls.h"
#include "platform/social/FacebookClient.h"
#include "platform/social/TwitterClient.h"

namespace {

using Lines = std::vector<std::string>;
using platform::social::FacebookClient;
using platform::social::TwitterClient;

// Encodes a plain one-colour picture of the given size and returns the PNG bytes in a string,
// ready to be handed to the test server as a response body.
std::string pngBytes(int w, int h) {
    const std::vector<uint8_t> png = eng::ImageIO::encodePng(eng::Image(w, h, {40, 160, 60, 255}));
    return std::string(png.begin(), png.end());
}

// The server is a member, so it exists before SetUp asks it for its address and outlives the test
// body. Tests press the sign-in page through page_ and then let settleNet carry the answers
// through.
class SignInTest : public servicestest::ServicesFixture {
protected:
    // The base SetUp has to run first: facebook() dereferences the client's Instance, and the page
    // is added to the world that the base prepares.
    void SetUp() override {
        ServicesFixture::SetUp();
        // Stands in for scene loading: opening "TestGame" only changes the current scene's name,
        // which scene() reads back. Any other name is reported as a load error.
        world().setSceneReader([](const std::string& name, std::string& error) {
            if (name != "TestGame") {
                error = "only TestGame in these tests";
                return false;
            }
            eng::World::current().setCurrentScene("TestGame", -1);
            return true;
        });
        // The 128 by 128 size comes back later as the rect expected of the profile sprite.
        server.text("/facebook/picture.png", pngBytes(128, 128), 200, "image/png");
        facebook().events.server = server.url("");
        page_ = static_cast<LoginSceneCalls*>(world().createObject("LoginPage")->AddComponent("LoginSceneCalls"));
    }
    FacebookClient& facebook() { return *FacebookClient::Instance; }
    TwitterClient& twitter() { return *TwitterClient::Instance; }
    LoginHandler& login() { return *LoginHandler::Instance; }
    // Frames, waiting between them for downloads in flight (no frame time passes waiting).
    void settleNet(int n = 12) {
        // Each round polls until no request is in flight, then runs one frame. A frame may handle
        // one answer and start the next request, so several rounds are needed. The 3000 polls with
        // a 1 ms sleep bound a round to some seconds, so a request that never ends fails the
        // checks instead of hanging the test.
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 3000 && eng::Net::requestsInFlight() > 0; ++k) {
                eng::Net::poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            frames(1);
        }
    }
    const std::string& scene() { return world().sceneName(); }

    fwtest::TestServer server;
    LoginSceneCalls* page_ = nullptr;
};

TEST_F(SignInTest, EachWayInStoresWhatItShould) {
    // One row is a way to sign in: arrange changes the clients, press calls the page, and the rest
    // is the expected outcome. Type 100 stands both for a guest and for a sign-in that failed;
    // entered tells the two apart.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void(LoginSceneCalls&)> press;
        bool entered;  // the game's first scene opened
        int type;
        std::string name;
        Lines socialLines;  // "social: " lines that must appear
    };
    const std::vector<Case> cases = {
        {"guest", [] {}, [](LoginSceneCalls& p) { p.Guest(); }, true, 100, "Player", {}},
        {"Facebook",
         [&] { facebook().accountName = "Ann Facebook"; },
         [](LoginSceneCalls& p) { p.Facebook(); },
         true,
         1,
         "Ann Facebook",
         {"Facebook login public_profile,email,user_friends", "Facebook login success"}},
        {"Twitter",
         [&] { twitter().userName = "Ann"; },
         [](LoginSceneCalls& p) { p.Twitter(); },
         true,
         2,
         "Ann",
         {"Twitter login", "Twitter login success Ann"}},
        {"Facebook cancelled",
         [&] { facebook().loginOutcome = "cancel"; },
         [](LoginSceneCalls& p) { p.Facebook(); },
         false,
         100,
         "Player",
         {"Facebook login cancelled"}},
        {"Facebook refused",
         [&] { facebook().loginOutcome = "error"; },
         [](LoginSceneCalls& p) { p.Facebook(); },
         false,
         100,
         "Player",
         {"Facebook login error The user denied the app"}},
        {"Twitter failed",
         [&] { twitter().loginOutcome = "failure"; },
         [](LoginSceneCalls& p) { p.Twitter(); },
         false,
         100,
         "Player",
         {"Twitter login failure Authorization failed, request was canceled."}},
        {"Facebook, name answer not JSON",
         [&] { facebook().nameAnswer = "<html>oops"; },
         [](LoginSceneCalls& p) { p.Facebook(); },
         false,
         100,
         "Player",
         {"Facebook login success"}},
        {"Facebook, name answer without a name",
         [&] { facebook().nameAnswer = R"({"name":42})"; },
         [](LoginSceneCalls& p) { p.Facebook(); },
         false,
         100,
         "Player",
         {"Facebook login success"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts signed out, whatever the row before it left behind, including an open
        // Facebook session or a fetched name.
        login().SignOut();
        FacebookClient::LogOut();
        FacebookHandler_Nimbrel::Instance->userName.clear();
        // Outcomes and the name answer go back to their normal values before arrange, so a row
        // states only what differs. The names set by earlier rows are not reset; the later rows
        // expect "Player" and so do not depend on them.
        facebook().loginOutcome = "success";
        facebook().nameAnswer = "";
        twitter().loginOutcome = "success";
        // An earlier row may have left the scene at "TestGame", which would make a failed sign-in
        // look like an entry.
        world().setCurrentScene("LoginScene", -1);
        // A score already on the device must come through each sign-in, successful or not,
        // unchanged.
        eng::PlayerPrefs::SetInt("totalscore", 1234);
        c.arrange();
        // Taken after the clean-up above, so the log-out lines of the reset are not among the
        // lines examined.
        const size_t m = mark();
        c.press(*page_);
        settleNet(6);
        EXPECT_EQ(scene() == "TestGame", c.entered);
        EXPECT_EQ(login().getAuthenticatedType(), c.type);
        EXPECT_EQ(login().GetName(), c.name);
        // The type is stored only for a real account. A guest enters the game, yet leaves no key
        // behind, just like a failed sign-in.
        EXPECT_EQ(eng::PlayerPrefs::HasKey(LoginHandler::AuthenticationTypeKey), c.type != 100);
        EXPECT_EQ(eng::PlayerPrefs::GetInt("totalscore"), 1234);
        const Lines social = linesSince(m, "social: ");
        // Only the listed lines are required and others may appear between them. The two bad name
        // answers still log "Facebook login success", because the login worked and the name step
        // after it did not.
        for (const std::string& l : c.socialLines)
            EXPECT_NE(std::find(social.begin(), social.end(), l), social.end()) << l;
    }
}

TEST_F(SignInTest, FacebookPictureArrivesAndSignOutForgetsTheAccount) {
    page_->Facebook();
    // No frame has run since the press, so the download cannot have been delivered yet.
    EXPECT_FALSE(login().getProfilePicture());
    settleNet();
    const auto sprite = login().getProfilePicture();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->picture, FacebookHandler_Nimbrel::ProfilePictureName);
    EXPECT_EQ(sprite->rect, glm::vec4(0, 0, 128, 128));
    EXPECT_EQ(sprite->pivot, glm::vec2(0, 0));
    // One sign-in must fetch the picture exactly once.
    EXPECT_EQ(server.hits("/facebook/picture.png"), 1);

    const size_t m = mark();
    login().SignOut();
    // The whole list is compared, so a second logout or any other social line would fail here.
    EXPECT_EQ(linesSince(m, "social: "), Lines{"Facebook logout"});
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(LoginHandler::AuthenticationTypeKey));
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(LoginHandler::PlayerNameKey));
    EXPECT_EQ(login().getAuthenticatedType(), 100);
    EXPECT_FALSE(login().getProfilePicture());
    EXPECT_FALSE(FacebookClient::IsLoggedIn());
}

TEST_F(SignInTest, FacebookOfflineOnlyTellsThePlayer) {
    online(false);
    const size_t m = mark();
    page_->Facebook();
    settleNet(4);
    EXPECT_EQ(toastsSince(m), Lines{"Internet Not Available"});
    // The search is for "login" anywhere in the line; a line such as "Facebook logout" does not
    // contain it and would pass.
    for (const std::string& l : linesSince(m, "social: ")) EXPECT_EQ(l.find("login"), std::string::npos) << l;
    EXPECT_EQ(login().getAuthenticatedType(), 100);
}

TEST_F(SignInTest, PicturesThatAreNotPicturesChangeNothing) {
    server.huge("/huge.png", 50u * 1024 * 1024);
    // Has a .png path and status 200, so only the content type and the body show that it is no
    // picture.
    server.text("/page.png", "<html>not a picture</html>", 200, "text/html");
    struct Case {
        const char* what;
        std::string answer, error;
    };
    // The rows fail at successively later points: the graph call, the parsing, the shape of the
    // data, the connection, and finally the downloaded body, too big or not an image.
    const std::vector<Case> cases = {
        {"graph error", "", "(#100) Unsupported get request"},
        {"not JSON", "{{{", ""},
        {"no data", R"({"url":"x"})", ""},
        {"data not an object", R"({"data":"x"})", ""},
        {"no url", R"({"data":{}})", ""},
        {"address that does not answer",
         R"({"data":{"url":"http://127.0.0.1:)" + std::to_string(fwtest::refusedPort()) + "/p.png\"}}", ""},
        {"50 MB", R"({"data":{"url":")" + server.url("/huge.png") + "\"}}", ""},
        {"not an image", R"({"data":{"url":")" + server.url("/page.png") + "\"}}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        login().SignOut();
        // Drops any picture held from before, so the last check speaks for this row alone.
        FacebookHandler_Nimbrel::Instance->PlayerProfilePic.reset();
        facebook().pictureAnswer = c.answer;
        facebook().pictureError = c.error;
        world().setCurrentScene("LoginScene", -1);
        page_->Facebook();
        settleNet();
        EXPECT_EQ(scene(), "TestGame");  // the sign-in itself still works
        EXPECT_EQ(login().GetName(), "Dino Fan");
        EXPECT_FALSE(login().getProfilePicture());
    }
}

TEST_F(SignInTest, ShareWithALiveSessionSharesAtOnceAndOnlySuccessCallsTheHook) {
    page_->Facebook();  // opens the session, which a new run finds again
    settleNet();
    restart();
    // A new run: a fresh process state, the same data folder.
    ServicesFixture::SetUp();
    // Only the base SetUp ran for the new run, so the server address set in this class's SetUp has
    // to be given again. The page is not created again either, which is why the steps below go
    // through PluginManager.
    facebook().events.server = server.url("");
    // Without the kept session the rows below would not test sharing at once, so the test stops
    // here.
    ASSERT_TRUE(FacebookClient::IsLoggedIn());
    struct Case {
        std::string outcome;
        Lines toasts;
        bool hook;
    };
    // Success and cancelling both show one toast with empty text; only the hook line tells them
    // apart.
    const std::vector<Case> cases = {
        {"success", {""}, true}, {"cancelled", {""}, false}, {"error", {"Sharing is not available"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        facebook().shareOutcome = c.outcome;
        const size_t m = mark();
        PluginManager::Instance->FacebookLogin(static_cast<int>(FacebookHandler_Nimbrel::SignIn::SHARE));
        settleNet();
        const Lines social = linesSince(m, "social: ");
        // A result of npos means the line does not start with "Facebook login": the live session
        // must be used without a new login.
        for (const std::string& l : social) EXPECT_EQ(l.rfind("Facebook login", 0), std::string::npos) << l;
        // The share is attempted in all three rows, since the outcome is decided only afterwards.
        EXPECT_NE(std::find(social.begin(), social.end(), "Facebook share https://dinosmash.example/share (web)"),
                  social.end());
        EXPECT_EQ(toastsSince(m), c.toasts);
        EXPECT_EQ(linesSince(m, "On Facebook Share:::").size(), c.hook ? 1u : 0u);
    }
}

TEST_F(SignInTest, NoShareWithoutALinkInTheConfiguration) {
    // Works on a copy of the current configuration, so the empty link is the only difference.
    BaseData b = *ServerDataHandler::Instance->BaseData;
    b.Share.FacebookShare = "";
    configure(b);
    const size_t m = mark();
    PluginManager::Instance->FacebookLogin(static_cast<int>(FacebookHandler_Nimbrel::SignIn::SHAREPOPUP));
    settleNet();
    // Matches a share of any web address, not just the configured one.
    for (const std::string& l : linesSince(m, "social: "))
        EXPECT_EQ(l.rfind("Facebook share http", 0), std::string::npos);
    EXPECT_EQ(linesSince(m, "On Facebook Share:::").size(), 0u);
}

}  // namespace
