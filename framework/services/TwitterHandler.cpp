/*
 * Passes log-in and log-out to the Twitter client and reports how each log-in ended to
 * LoginHandler. Start initialises the client, and Login then leaves the outcome to two callbacks.
 * Success stores the user name before LoginHandler is told, so GetName already returns it at that
 * moment.
 */
#include "framework/services/TwitterHandler.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/services/LoginHandler.h"
#include "platform/social/TwitterClient.h"

using platform::social::TwitterClient;

void TwitterHandler::Start() { TwitterClient::Init(); }

void TwitterHandler::Login() {
    TwitterClient::LogIn(
        [this](const platform::social::TwitterSession& session) {
            Name = session.userName;
            eng::Log::info("Twitter Login Success:::" + Name);
            if (LoginHandler::Instance) LoginHandler::Instance->OnAuthenticationFinished(true);
        },
        [](const platform::social::ApiError& error) {
            eng::Log::warning("Twitter Login Failed:::" + error.message);
            if (LoginHandler::Instance) LoginHandler::Instance->OnAuthenticationFinished(false);
        });
}

void TwitterHandler::SignOut() { TwitterClient::LogOut(); }

void TwitterHandler::Reflect(eng::ClassBuilder<TwitterHandler>& c) {
    // The setter is empty, so writing Name through reflection changes nothing.
    c.property<std::string>(
        "Name", [](const TwitterHandler& t) { return t.Name; }, [](TwitterHandler&, std::string) {});
    c.method("Login", &TwitterHandler::Login);
}
