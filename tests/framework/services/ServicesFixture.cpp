/*
 * Builds a world by hand in which the service handlers can be tested without running the
 * framework's start-up, and reads the results back from the log. SetUp puts the handlers on one
 * object and the social and analytics clients on two others, then supplies a local record and a
 * configuration. A test takes a mark, triggers an operation and asks for the toasts, dialogs or
 * other lines logged since that mark. The handlers are reached through their shared instances, so
 * configure and online change what all of them see.
 */
#include "ServicesFixture.h"

#include "engine/core/Log.h"
#include "engine/net/Reachability.h"
#include "framework/core/GameDataHandler.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "platform/social/FacebookClient.h"
#include "platform/social/TwitterClient.h"

namespace servicestest {

void ServicesFixture::SetUp() {
    EngineFixture::SetUp();
    // Connection state is kept outside the world, so it is put back to its starting point before
    // any component is created.
    eng::Reachability::reset();
    eng::World& w = world();
    plugin_ = w.createObject("PluginManager");
    auto* pm = static_cast<PluginManager*>(plugin_->AddComponent("PluginManager"));
    pm->setEnabled(false);  // held before its start-up: these tests begin where it has left things
    pm->isInternetAvailable = true;
    pm->NextScene = "TestGame";
    // A component that cannot be added ends SetUp with its name in the message, and GoogleTest
    // then does not run the test body.
    for (const char* c :
         {"MainThread", "ServerDataHandler", "GameDataHandler", "BridgeManager_Nimbrel", "NativeFunctionalities",
          "NimbrelLibHandler_Nimbrel", "EngagementPopUps", "RatePopHandler", "LoginHandler", "FacebookHandler_Nimbrel",
          "TwitterHandler", "AnalyticsHandler_Nimbrel", "CrashlyticsHandler_Nimbrel", "UnityAnalyticsHandler_Nimbrel",
          "GameAnalytics_Handler_Nimbrel"})
        ASSERT_TRUE(plugin_->AddComponent(c)) << c;
    social_ = w.createObject("SocialServices");
    auto* fb = static_cast<platform::social::FacebookClient*>(social_->AddComponent("FacebookClient"));
    auto* tw = static_cast<platform::social::TwitterClient*>(social_->AddComponent("TwitterClient"));
    ASSERT_TRUE(fb && tw);
    // Without latency or threads the social clients have no reason to answer late or from another
    // thread, so a test need not wait for them.
    fb->latency = tw->latency = 0;
    fb->threaded = tw->threaded = false;
    analytics_ = w.createObject("AnalyticsServices");
    for (const char* c : {"CrashlyticsClient", "UnityAnalyticsClient", "GameAnalyticsClient"})
        ASSERT_TRUE(analytics_->AddComponent(c)) << c;
    GameDataHandler::Instance->InitGameData();
    // The pop-up tests rely on these values: rating at levels 3 and 7, sharing at 5 and 8, and the
    // promo code.
    BaseData b;
    b.RatePopUp.isEnabled = true;
    b.RatePopUp.levelNumbers = {3, 7};
    b.SharePopUp.levelNumbers = {5, 8};
    b.SharePopUp.message = "Share Dino Smash with your friends!";
    b.Promo.PromoCode = "TOVIK907";
    b.Promo.PromoCoins = 100;
    b.Share.FacebookShare = "https://dinosmash.example/share";
    configure(b);
    frames(1);  // Start: the bridge, Twitter's client, GameAnalytics' client, the engine analytics adapter
}

// Stores a copy in a new object, so changing the caller's struct afterwards has no effect until
// configure is called again.
void ServicesFixture::configure(const BaseData& r) {
    ServerDataHandler::Instance->BaseData = std::make_shared<BaseData>(r);
}

void ServicesFixture::online(bool on) { PluginManager::Instance->isInternetAvailable = on; }

// Gives the number of the next line to be logged: with 10 lines in the log the mark is 11, and
// logSince(11) leaves out those ten.
size_t ServicesFixture::mark() const { return eng::Log::lineCount() + 1; }

std::vector<std::string> ServicesFixture::logSince(size_t m) const {
    std::vector<std::string> out;
    for (const eng::LogLine& l : eng::Log::since(m)) out.push_back(l.text);
    return out;
}

std::vector<std::string> ServicesFixture::linesSince(size_t m, const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : logSince(m))
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

// Drops the closing bracket as well, so "native: showMessage(Invalid PromoCode)" comes back as
// "Invalid PromoCode".
std::vector<std::string> ServicesFixture::toastsSince(size_t m) const {
    std::vector<std::string> out;
    for (const std::string& l : linesSince(m, "native: showMessage(")) out.push_back(l.substr(0, l.size() - 1));
    return out;
}

std::vector<std::string> ServicesFixture::dialogsSince(size_t m) const {
    std::vector<std::string> out;
    for (const std::string& l : linesSince(m, "native: showAlertDialog(")) out.push_back(l.substr(0, l.size() - 1));
    return out;
}

}  // namespace servicestest
