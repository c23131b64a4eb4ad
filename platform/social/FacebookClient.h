// Stand-in for the Facebook client library, shaped as its static "FB" entry: Init,
// IsInitialized, ActivateApp, IsLoggedIn, LogInWithReadPermissions, API (graph requests),
// ShareLink, the share dialog mode, LogOut and app events (LogAppEvent, delivered like the
// analytics clients: queue file "analytics-facebook.jsonl", batches to SERVER/analytics/facebook).
// The session stays open across runs: it is kept in "facebook-session.json" in the data
// folder (the account name and permissions, no token), so a second run is already logged in.
// Logged as "social: Facebook ...", e.g. "social: Facebook login public_profile,email,user_friends",
// and app events as "analytics: Facebook event NAME VALUE {PARAMS}".
//
// Settings:
//   loginOutcome   "success", "cancel" or "error" (then loginError is the error text)
//   accountName    the account's name in the graph answer
//   nameAnswer     raw answer of "me?fields=name"; "" = {"name": accountName, "id": ...}
//   pictureAnswer  raw answer of the picture request; "" = {"data": {"url": server +
//                  "/facebook/picture.png", ...}}
//   pictureError   error text of the picture request ("" = none)
//   shareOutcome   "success", "cancelled" or "error" (then shareError is the error text)
//   server         the maker's host: profile picture and app-event collector
//   latency, threaded (SocialClient); batchSize, retrySeconds, timeOut (app-event delivery)
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "engine/reflect/Registry.h"
#include "platform/analytics/EventUplink.h"
#include "platform/social/SocialClient.h"

namespace platform::social {

struct ILoginResult {
    std::string Error;  // "" when none
    bool Cancelled = false;
    std::string RawResult;
};
struct IGraphResult {
    std::string Error;
    std::string RawResult;
};
struct IShareResult {
    std::string Error;
    bool Cancelled = false;
    std::string RawResult;
};
enum class HttpMethod { GET, POST, DELETE };
enum class ShareDialogMode { AUTOMATIC, NATIVE, WEB, FEED };

class FacebookClient : public eng::Singleton<FacebookClient, SocialClient> {
public:
    std::string loginOutcome = "success";
    std::string loginError = "The user denied the app";
    std::string accountName = "Dino Fan";
    std::string nameAnswer;
    std::string pictureAnswer;
    std::string pictureError;
    std::string shareOutcome = "success";
    std::string shareError = "Sharing is not available";
    platform::analytics::UplinkSettings events;  // server and delivery of app events

    static bool IsInitialized();
    static void Init(std::function<void()> onInitComplete);
    static void ActivateApp();
    static bool IsLoggedIn();
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const ILoginResult&)> callback);
    static void API(const std::string& query, HttpMethod method, std::function<void(const IGraphResult&)> callback);
    static void ShareLink(const std::string& contentURL, const std::string& contentTitle,
                          const std::string& contentDescription, const std::string& photoURL,
                          std::function<void(const IShareResult&)> callback);
    static void SetShareDialogMode(ShareDialogMode mode);
    static ShareDialogMode GetShareDialogMode();
    static void LogOut();
    static void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                            const nlohmann::json& parameters);

    FacebookClient();
    void Update() override;
    static void Reflect(eng::ClassBuilder<FacebookClient>& c);

private:
    std::string sessionPath() const;
    void readSession();
    std::string answerFor(const std::string& query) const;

    bool initialized_ = false;
    bool initializing_ = false;
    std::optional<bool> loggedIn_;  // read from the session file on first use
    ShareDialogMode shareMode_ = ShareDialogMode::AUTOMATIC;
    platform::analytics::EventUplink uplink_{"facebook", "Facebook"};
};

}  // namespace platform::social
