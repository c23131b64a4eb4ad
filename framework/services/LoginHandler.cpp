/*
 * Starts a sign-in as guest or through Facebook or Twitter, and keeps the result in PlayerPrefs.
 * Login records the chosen type, and OnAuthenticationFinished uses it to decide whether to move to
 * the next scene and what to store. The query methods and SignOut work from the stored type, not
 * from loginType, so they still hold after a restart.
 */
#include "framework/services/LoginHandler.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/PluginManager.h"
#include "framework/services/FacebookHandler_Nimbrel.h"
#include "framework/services/TwitterHandler.h"

using eng::Log;
using eng::PlayerPrefs;

void LoginHandler::Login(LoginType type) {
    // Must be set before the switch, because the guest case calls OnAuthenticationFinished at once
    // and that method reads loginType.
    loginType = type;
    switch (type) {
        case LoginType::GUEST:
            OnAuthenticationFinished(false);
            break;
        case LoginType::FACEBOOK:
            if (FacebookHandler_Nimbrel::Instance)
                FacebookHandler_Nimbrel::Instance->Login(FacebookHandler_Nimbrel::SignIn::Authenticattion);
            else
                Log::error("FacebookHandler_Nimbrel is not in this build; Facebook sign-in skipped");
            break;
        case LoginType::TWITTER:
            if (TwitterHandler::Instance)
                TwitterHandler::Instance->Login();
            else
                Log::error("TwitterHandler is not in this build; Twitter sign-in skipped");
            break;
    }
}

void LoginHandler::OnAuthenticationFinished(bool isLoggedIn) {
    const bool guest = loginType == LoginType::GUEST;
    // A guest moves on although isLoggedIn is false; a failed Facebook or Twitter sign-in requests
    // no scene.
    if (guest || isLoggedIn) {
        if (PluginManager::Instance) eng::World::current().requestLoad(PluginManager::Instance->NextScene);
    }
    // Guests leave no trace in the preferences, so this sign-in does not make isAuthenticated
    // true.
    if (guest || !isLoggedIn) return;
    PlayerPrefs::SetInt(AuthenticationTypeKey, static_cast<int>(loginType));
    // The name is copied now, so GetName can answer later without the provider's handler. An
    // absent handler stores an empty name.
    if (loginType == LoginType::FACEBOOK)
        PlayerPrefs::SetString(PlayerNameKey,
                               FacebookHandler_Nimbrel::Instance ? FacebookHandler_Nimbrel::Instance->userName : "");
    else if (loginType == LoginType::TWITTER)
        PlayerPrefs::SetString(PlayerNameKey, TwitterHandler::Instance ? TwitterHandler::Instance->GetName() : "");
}

bool LoginHandler::isAuthenticated() const { return PlayerPrefs::HasKey(AuthenticationTypeKey); }

// NotAuthenticated is returned when no type is stored, so callers can compare the result without
// checking the key first.
int LoginHandler::getAuthenticatedType() const { return PlayerPrefs::GetInt(AuthenticationTypeKey, NotAuthenticated); }

std::string LoginHandler::GetName() const {
    return isAuthenticated() ? PlayerPrefs::GetString(PlayerNameKey) : std::string("Player");
}

std::optional<Sprite> LoginHandler::getProfilePicture() const {
    // Only Facebook accounts have a picture here. The picture itself is not stored in the
    // preferences, so even a Facebook account gets nullopt until PlayerProfilePic is filled.
    if (getAuthenticatedType() != static_cast<int>(LoginType::FACEBOOK)) return std::nullopt;
    const FacebookHandler_Nimbrel* f = FacebookHandler_Nimbrel::Instance;
    if (!f || !f->PlayerProfilePic) return std::nullopt;
    return ConvertToSprite(*f->PlayerProfilePic);
}

// The rectangle covers the whole texture: a 128 by 128 picture gives {0, 0, 128, 128}.
Sprite LoginHandler::ConvertToSprite(const Texture2D& texture) {
    return Sprite{texture.picture,
                  {0.0f, 0.0f, static_cast<float>(texture.width), static_cast<float>(texture.height)},
                  {0.0f, 0.0f}};
}

void LoginHandler::SignOut() {
    // Read before the keys are deleted below, since the type decides which provider is signed out.
    // The keys are removed even if that handler is absent.
    const int type = getAuthenticatedType();
    if (type == static_cast<int>(LoginType::TWITTER)) {
        if (TwitterHandler::Instance) TwitterHandler::Instance->SignOut();
    } else if (type == static_cast<int>(LoginType::FACEBOOK)) {
        if (FacebookHandler_Nimbrel::Instance) FacebookHandler_Nimbrel::Instance->SignOut();
    }
    PlayerPrefs::DeleteKey(AuthenticationTypeKey);
    PlayerPrefs::DeleteKey(PlayerNameKey);
    Log::info("Sign OUt Successfully");
}

void LoginHandler::Reflect(eng::ClassBuilder<LoginHandler>& c) {
    // Exposed as a plain int, and the setter casts without a range check, so a writer must pass a
    // valid LoginType value.
    c.property<int>(
        "loginType", [](const LoginHandler& l) { return static_cast<int>(l.loginType); },
        [](LoginHandler& l, int v) { l.loginType = static_cast<LoginType>(v); });
    // The empty setters here and on the next two properties make them read-only: a written value
    // is ignored, and reads are computed afresh.
    c.property<std::string>(
        "name", [](const LoginHandler& l) { return l.GetName(); }, [](LoginHandler&, std::string) {});
    c.property<int>(
        "authenticatedType", [](const LoginHandler& l) { return l.getAuthenticatedType(); }, [](LoginHandler&, int) {});
    c.property<bool>(
        "hasProfilePicture", [](const LoginHandler& l) { return l.getProfilePicture().has_value(); },
        [](LoginHandler&, bool) {});
    c.method("Login", &LoginHandler::Login);
    c.method("SignOut", &LoginHandler::SignOut);
}
