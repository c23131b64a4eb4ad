/*
 * A sign-in runs from Login through an existing or new session to requestName and then onSignedIn,
 * which continues with sharing or tells LoginHandler. The purpose is kept in signIn for the whole
 * chain, because the client's callbacks do not carry it. The profile picture is fetched alongside,
 * and its failure does not hold up the sign-in. Picture bytes pass through a size-limited download
 * and a decoder before they are stored. Event logging stands apart from all this and needs only an
 * initialised client.
 */
#include "framework/services/FacebookHandler_Nimbrel.h"

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/reflect/Registry.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PictureLibrary.h"
#include "framework/core/BridgeManager_Nimbrel.h"
#include "framework/core/MainThread.h"
#include "framework/core/PluginManager.h"
#include "framework/core/ServerDataHandler.h"
#include "framework/services/LoginHandler.h"
#include "framework/services/NimbrelLibHandler_Nimbrel.h"
#include "platform/social/FacebookClient.h"

using eng::Log;
using platform::social::FacebookClient;

namespace {
// A missing PluginManager counts as offline.
bool online() { return PluginManager::Instance && PluginManager::Instance->isInternetAvailable; }
}  // namespace

void FacebookHandler_Nimbrel::Initialize() {
    if (!FacebookClient::IsInitialized()) {
        // On this path isInitialized turns true only when the client answers, so it may still be
        // false after Initialize returns.
        FacebookClient::Init([this] {
            FacebookClient::ActivateApp();
            isInitialized = true;
        });
    } else {
        FacebookClient::ActivateApp();
        isInitialized = true;
    }
}

void FacebookHandler_Nimbrel::Login(SignIn purpose) {
    NimbrelLibHandler_Nimbrel* bridge = NimbrelLibHandler_Nimbrel::Instance;
    // Without the bridge there is no telling whether the Facebook app is installed, so that case
    // also uses the web dialog.
    if (!bridge || !bridge->IsGameAlreadyInstalled("com.facebook.katana"))
        FacebookClient::SetShareDialogMode(platform::social::ShareDialogMode::WEB);
    if (!online()) {
        if (PluginManager::Instance) PluginManager::Instance->ShowToast("Internet Not Available");
        return;
    }
    // Stored before the first client call, since the callbacks read it later. It comes after the
    // connection test, so an offline attempt leaves the previous purpose in place. A second Login
    // before the first has finished replaces the purpose for both.
    signIn = purpose;
    if (FacebookClient::IsLoggedIn()) {
        loadProfilePicture();
        // A session kept from an earlier run has no name in this run yet: ask once, rather
        // than storing an empty name for the account.
        if (userName.empty())
            requestName();
        else
            onSignedIn();
        return;
    }
    FacebookClient::LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                             [this](const platform::social::ILoginResult&) {
                                                 // The login result itself is not read. Asking the
                                                 // client for its session covers cancellation and
                                                 // errors alike: no session means failure.
                                                 if (!FacebookClient::IsLoggedIn()) {
                                                     loginFailed();
                                                     return;
                                                 }
                                                 loadProfilePicture();
                                                 requestName();
                                             });
}

void FacebookHandler_Nimbrel::loginFailed() {
    Log::warning("Facebook Login Failed");
    // Only an authentication has somebody waiting for the outcome; a failed login for sharing ends
    // with the log line.
    if (signIn == SignIn::Authenticattion && LoginHandler::Instance)
        LoginHandler::Instance->OnAuthenticationFinished(false);
}

void FacebookHandler_Nimbrel::requestName() {
    FacebookClient::API("me?fields=name", platform::social::HttpMethod::GET,
                        [this](const platform::social::IGraphResult& r) {
                            // With exceptions turned off, parse returns a discarded value for
                            // broken text, and is_object is false for it. Service errors, broken
                            // JSON and a missing name therefore all meet in the next test.
                            // {"name": "Player"} passes, {"name": 5} does not.
                            const nlohmann::json j =
                                r.Error.empty() ? nlohmann::json::parse(r.RawResult, nullptr, false) : nlohmann::json();
                            if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
                                Log::error("Facebook name answer not usable: " +
                                           (r.Error.empty() ? r.RawResult.substr(0, 200) : r.Error));
                                // A session may exist at this point, but without a name the
                                // sign-in is treated as failed.
                                loginFailed();
                                return;
                            }
                            // Filled in before onSignedIn, so that whatever it starts finds the
                            // name in place.
                            userName = j["name"].get<std::string>();
                            onSignedIn();
                        });
}

void FacebookHandler_Nimbrel::onSignedIn() {
    switch (signIn) {
        case SignIn::SHARE:
        case SignIn::SHAREPOPUP:
            // Sharing is queued through MainThread instead of being run inside the client's
            // callback, while LoginHandler below is told directly.
            MainThread::Call([this] { share(); });
            break;
        case SignIn::Authenticattion:
            if (LoginHandler::Instance) LoginHandler::Instance->OnAuthenticationFinished(true);
            break;
        // Signing in with this purpose fetches name and picture and has no further step.
        case SignIn::NONE:
            break;
    }
}

void FacebookHandler_Nimbrel::loadProfilePicture() {
    // Offline, the picture is skipped without a message, and the sign-in goes on.
    if (!online()) return;
    FacebookClient::API(
        PictureQuery, platform::social::HttpMethod::GET, [this](const platform::social::IGraphResult& r) {
            if (!r.Error.empty()) {
                Log::warning("Facebook Profile Picture Error:::" + r.Error);
                return;
            }
            const nlohmann::json j = nlohmann::json::parse(r.RawResult, nullptr, false);
            if (!j.is_object() || !j.contains("data") || !j["data"].is_object()) {
                // Only the first 200 characters are logged, which keeps a long answer from
                // flooding the log.
                Log::error("Facebook Profile Picture answer has no data: " + r.RawResult.substr(0, 200));
                return;
            }
            const nlohmann::json& data = j["data"];
            const std::string url =
                data.contains("url") && data["url"].is_string() ? data["url"].get<std::string>() : "";
            // The download's answer is handled between frames on the main thread.
            MainThread::Call([this, url] { downloadPicture(url); });
        });
}

void FacebookHandler_Nimbrel::downloadPicture(const std::string& url) {
    eng::WebRequestOptions options;
    options.timeoutSeconds = pictureTimeOut;
    // The field can be set from outside, and a negative value cast to size_t would become a huge
    // limit. The floor turns -1 and 0 into 1 byte.
    options.maxBytes = static_cast<size_t>(std::max(1, maxPictureBytes));
    auto request = eng::WebRequest::get(url, options);
    // The answer may come after this component is gone, so the callback holds a Ref and tests it
    // before touching any field.
    eng::Ref<FacebookHandler_Nimbrel> self(this);
    request->onComplete([self](const eng::WebRequest& r) {
        if (!self) return;
        if (r.isError()) {
            Log::error("Facebook Profile Picture download failed: " + r.error());
            return;
        }
        eng::Image image;
        std::string why;
        // Decoding comes before anything is stored, so a failed download or a file that is not a
        // picture leaves an earlier profile picture as it was.
        if (!eng::ImageIO::decode(r.bytes(), image, &why)) {
            Log::error("Facebook Profile Picture is not a picture: " + why);
            return;
        }
        // Taken before the move below, after which the image's contents can no longer be relied
        // on.
        const int w = image.width, h = image.height;
        // The pixels go to the library under one fixed name, and PlayerProfilePic keeps just that
        // name and the size. A later download replaces the picture under the same name.
        eng::PictureLibrary::setImage(ProfilePictureName, std::move(image));
        self->PlayerProfilePic = Texture2D{ProfilePictureName, w, h};
        Log::info("Facebook Profile Picture Loaded:::");
    });
}

void FacebookHandler_Nimbrel::share() {
    const ServerDataHandler* data = ServerDataHandler::Instance;
    if (!data || !data->BaseData) return;
    const std::string& link = data->BaseData->Share.FacebookShare;
    if (link.empty()) {
        Log::error("Facebook share: the configuration has no FacebookShare link; nothing shared");
        return;
    }
    // Copied, because another Login may change signIn while the share dialog is open.
    const SignIn purpose = signIn;
    FacebookClient::ShareLink(link, "", "", "", [purpose](const platform::social::IShareResult& r) {
        if (PluginManager::Instance) PluginManager::Instance->ShowToast(r.Error);
        // A cancelled share may come without error text, so both are tested. Only a share that
        // passes reaches the bridge, with the purpose as a number that tells SHARE from
        // SHAREPOPUP.
        if (!r.Error.empty() || r.Cancelled) {
            Log::warning("Facebook Share Failed:::" + (r.Cancelled ? std::string("cancelled") : r.Error));
            return;
        }
        if (BridgeManager_Nimbrel::Instance)
            BridgeManager_Nimbrel::Instance->OnFacebookShare(static_cast<int>(purpose));
    });
}

void FacebookHandler_Nimbrel::SignOut() {
    if (FacebookClient::IsLoggedIn()) FacebookClient::LogOut();
}

void FacebookHandler_Nimbrel::LogEvent(const std::string& page) {
    // Events reported before the client is initialised are dropped, not queued.
    if (!FacebookClient::IsInitialized()) return;
    FacebookClient::LogAppEvent(page, 1.0f, nlohmann::json::object());
}

void FacebookHandler_Nimbrel::LogEvent(const std::string& page, int levelNo) {
    if (!FacebookClient::IsInitialized()) return;
    // The level travels as a parameter named after the page: "Level_Failed" at 3 sends
    // {"Level_Failed": 3}, with the event's own value staying 1.
    FacebookClient::LogAppEvent(page, 1.0f, {{page, levelNo}});
}

void FacebookHandler_Nimbrel::Reflect(eng::ClassBuilder<FacebookHandler_Nimbrel>& c) {
    c.field("isInitialized", &FacebookHandler_Nimbrel::isInitialized);
    c.field("userName", &FacebookHandler_Nimbrel::userName);
    c.field("maxPictureBytes", &FacebookHandler_Nimbrel::maxPictureBytes);
    c.field("pictureTimeOut", &FacebookHandler_Nimbrel::pictureTimeOut);
    // The enum is exposed as a plain number and written without a range check; for a number
    // outside the enum, onSignedIn matches no case and does nothing.
    c.property<int>(
        "signIn", [](const FacebookHandler_Nimbrel& f) { return static_cast<int>(f.signIn); },
        [](FacebookHandler_Nimbrel& f, int v) { f.signIn = static_cast<SignIn>(v); });
    // Derived from PlayerProfilePic, so the setter ignores what is written to it.
    c.property<bool>(
        "hasProfilePicture", [](const FacebookHandler_Nimbrel& f) { return f.PlayerProfilePic.has_value(); },
        [](FacebookHandler_Nimbrel&, bool) {});
    c.method("Initialize", &FacebookHandler_Nimbrel::Initialize);
    c.method("Login", &FacebookHandler_Nimbrel::Login);
    // Both names reach the same method, so either can be used to start a login.
    c.method("FacebookLogin", &FacebookHandler_Nimbrel::Login);
}
