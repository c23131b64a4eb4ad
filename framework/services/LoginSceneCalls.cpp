/*
 * Forwards each sign-in button to the LoginHandler singleton with the matching account type.
 */
#include "framework/services/LoginSceneCalls.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/services/LoginHandler.h"

namespace {
// The three buttons share this null check, so on a page without a LoginHandler a click only logs
// an error and the player stays where they are.
void login(LoginHandler::LoginType type) {
    if (LoginHandler::Instance)
        LoginHandler::Instance->Login(type);
    else
        eng::Log::error("LoginHandler is not in this build; sign-in skipped");
}
}  // namespace

void LoginSceneCalls::Guest() { login(LoginHandler::LoginType::GUEST); }
void LoginSceneCalls::Facebook() { login(LoginHandler::LoginType::FACEBOOK); }
void LoginSceneCalls::Twitter() { login(LoginHandler::LoginType::TWITTER); }

void LoginSceneCalls::Reflect(eng::ClassBuilder<LoginSceneCalls>& c) {
    c.method("Guest", &LoginSceneCalls::Guest);
    c.method("Facebook", &LoginSceneCalls::Facebook);
    c.method("Twitter", &LoginSceneCalls::Twitter);
}
