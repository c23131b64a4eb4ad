/*
 * Keeps the sign-in button, player name and picture in step with LoginHandler. The state is read
 * afresh every frame and not stored, so a sign-in or sign-out made elsewhere shows up by itself. A
 * tap signs out or loads the login scene.
 */
#include "framework/services/SignInPanel.h"

#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/GuiLayout.h"
#include "framework/services/LoginHandler.h"

bool SignInPanel::signedIn() const { return LoginHandler::Instance && LoginHandler::Instance->isAuthenticated(); }

void SignInPanel::Start() {
    if (SignInButton) eng::GuiTextureSizer(SignInButton.get(), 220, 60);
    if (PlayerPicture) eng::GuiTextureSizer(PlayerPicture.get(), 64, 64);
    refresh();
}

void SignInPanel::Update() {
    refresh();
    if (SignInButton && eng::tappedShown(SignInButton.get())) SignInOrOut();
}

void SignInPanel::SignInOrOut() {
    // A true result also proves that Instance is set, so it is used below without another check.
    if (signedIn())
        LoginHandler::Instance->SignOut();
    else
        eng::World::current().requestLoad(LoginScene);
    // Shows a sign-out at once instead of a frame later.
    refresh();
}

void SignInPanel::refresh() {
    const bool in = signedIn();
    if (SignInButton) SignInButton->texture = in ? signOutTexture : signInTexture;
    if (PlayerName) PlayerName->text = in ? LoginHandler::Instance->GetName() : "";
    if (PlayerPicture) {
        const auto sprite = in ? LoginHandler::Instance->getProfilePicture() : std::nullopt;
        if (sprite) PlayerPicture->texture = sprite->picture;
        // A signed-in player may have no picture. The image is then switched off, and its old
        // texture stays unseen.
        PlayerPicture->setEnabled(sprite.has_value());
    }
}

void SignInPanel::Reflect(eng::ClassBuilder<SignInPanel>& c) {
    c.field("SignInButton", &SignInPanel::SignInButton);
    c.field("PlayerName", &SignInPanel::PlayerName);
    c.field("PlayerPicture", &SignInPanel::PlayerPicture);
    c.field("signInTexture", &SignInPanel::signInTexture);
    c.field("signOutTexture", &SignInPanel::signOutTexture);
    c.field("LoginScene", &SignInPanel::LoginScene);
    // Read-only: the setter drops the value, as the state belongs to LoginHandler.
    c.property<bool>(
        "signedIn", [](const SignInPanel& p) { return p.signedIn(); }, [](SignInPanel&, bool) {});
    c.method("SignInOrOut", &SignInPanel::SignInOrOut);
}
