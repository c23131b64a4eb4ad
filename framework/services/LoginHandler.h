// Sign-in of the player: as a guest, with Facebook or with Twitter. Remembers the kind of
// account and its display name in the preference store, and hands the player to the game's
// first scene once signed in.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Singleton.h"
#include "framework/services/Sprite.h"

namespace eng {
template <class T>
class ClassBuilder;
}

class LoginHandler : public eng::Singleton<LoginHandler> {
public:
    enum class LoginType : int32_t { GUEST = 0, FACEBOOK = 1, TWITTER = 2 };

    static inline const std::string AuthenticationTypeKey = "login_page_authetication_type";
    static inline const std::string PlayerNameKey = "player_name";
    static constexpr int NotAuthenticated = 100;

    LoginType loginType = LoginType::GUEST;

    void Login(LoginType loginType);
    void OnAuthenticationFinished(bool isLoggedIn);
    bool isAuthenticated() const;
    int getAuthenticatedType() const;
    std::string GetName() const;
    std::optional<Sprite> getProfilePicture() const;
    static Sprite ConvertToSprite(const Texture2D& texture);
    void SignOut();

    static void Reflect(eng::ClassBuilder<LoginHandler>& c);
};
