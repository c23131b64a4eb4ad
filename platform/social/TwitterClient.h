// Stand-in for the Twitter client library: Init, LogIn with a success callback (the session's
// user name) and a failure callback (an error message), LogOut. Logged as "social: Twitter ...".
//
// Settings: loginOutcome "success" or "failure"; userName; loginError; latency, threaded.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Singleton.h"
#include "engine/reflect/Registry.h"
#include "platform/social/SocialClient.h"

namespace platform::social {

struct TwitterSession {
    std::string userName;
};
struct ApiError {
    std::string message;
};

class TwitterClient : public eng::Singleton<TwitterClient, SocialClient> {
public:
    std::string loginOutcome = "success";
    std::string userName = "dino_fan";
    std::string loginError = "Authorization failed, request was canceled.";

    static void Init();
    static void LogIn(std::function<void(const TwitterSession&)> success, std::function<void(const ApiError&)> failure);
    static void LogOut();

    TwitterClient();
    static void Reflect(eng::ClassBuilder<TwitterClient>& c);

private:
    bool initialized_ = false;
    bool sessionOpen_ = false;
};

}  // namespace platform::social
