// The sign-in row of the menu's settings panel: "Sign in" opens the sign-in page; once
// signed in the row shows the player's name, the Facebook picture when there is one, and
// the button signs out.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class GUITexture;
class GUIText;
template <class T>
class ClassBuilder;
}  // namespace eng

class SignInPanel : public eng::Component {
public:
    eng::Ref<eng::GUITexture> SignInButton;
    eng::Ref<eng::GUIText> PlayerName;
    eng::Ref<eng::GUITexture> PlayerPicture;
    std::string signInTexture = "services_btn_signin";
    std::string signOutTexture = "services_btn_signout";
    std::string LoginScene = "Login";

    // What the row shows now: "Sign in", or "Sign out" with the name.
    bool signedIn() const;
    void SignInOrOut();

    void Start() override;
    void Update() override;
    static void Reflect(eng::ClassBuilder<SignInPanel>& c);

private:
    void refresh();
};
