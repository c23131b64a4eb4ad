// Facebook for the framework: the client's initialisation once the configuration is in
// place, sign-in for the sign-in page or before a share, the account's name and profile
// picture, the link share with its game hook, sign-out, and the app events that analytics
// reports through LogEvent.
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

class FacebookHandler_Nimbrel : public eng::Singleton<FacebookHandler_Nimbrel> {
public:
    enum class SignIn : int32_t { NONE = 0, Authenticattion = 1, SHARE = 2, SHAREPOPUP = 3 };

    static inline const std::string ProfilePictureName = "facebook_profile_picture";
    static inline const std::string PictureQuery = "/me/picture?g&width=128&height=128&redirect=false";

    bool isInitialized = false;
    std::string userName;
    SignIn signIn = SignIn::NONE;
    std::optional<Texture2D> PlayerProfilePic;
    // Largest picture download accepted, and its time limit.
    int maxPictureBytes = 2 * 1024 * 1024;
    float pictureTimeOut = 15;

    void Initialize();
    void Login(SignIn signIn);
    void SignOut();
    void LogEvent(const std::string& page);
    void LogEvent(const std::string& page, int levelNo);

    static void Reflect(eng::ClassBuilder<FacebookHandler_Nimbrel>& c);

private:
    void requestName();
    void onSignedIn();
    void loadProfilePicture();
    void downloadPicture(const std::string& url);
    void share();
    void loginFailed();
};
