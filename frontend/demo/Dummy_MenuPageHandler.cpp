/*
 * Turns menu events into messages for the framework. Start sends its three once, while the button
 * operations, exposed by name in Reflect, send theirs on demand; Play instead asks the world for
 * the game scene.
 */
#include "frontend/demo/Dummy_MenuPageHandler.h"

#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "frontend/demo/FrameworkCalls.h"
#include "game/progress/PluginCalls.h"

// The rewarded video is requested here, ahead of time, because OnRewardedVideoClick sends only the
// show message.
void Dummy_MenuPageHandler::Start() {
    PluginCalls::send("RequestRewardedVideoAd");
    PluginCalls::send("SetReachedPage", FrameworkCalls::kPageMenu);
    PluginCalls::send("GoogleSignInOnStart");
}

void Dummy_MenuPageHandler::Play() { eng::World::current().requestLoad("GameScene"); }

void Dummy_MenuPageHandler::OnRewardedVideoClick() {
    PluginCalls::send("ShowRewardedVideoAd", FrameworkCalls::kRewardDoubleReward);
}

void Dummy_MenuPageHandler::MoreGames() {}

// PluginCalls does nothing when there is no framework object, as these buttons must.
void Dummy_MenuPageHandler::Share() { PluginCalls::send("NativeShare", FrameworkCalls::kShareCommon); }
void Dummy_MenuPageHandler::SharePopup(int) { PluginCalls::send("ShowSharePopUp", 5); }
void Dummy_MenuPageHandler::RatePopup(int) { PluginCalls::send("ShowRatePopUp", 3); }

void Dummy_MenuPageHandler::FacebookShare() { PluginCalls::send("SignOut"); }

// The strings are the names the page's buttons refer to, so a method renamed in C++ has to keep
// its string or have the bindings changed with it.
void Dummy_MenuPageHandler::Reflect(eng::ClassBuilder<Dummy_MenuPageHandler>& c) {
    c.method("Play", &Dummy_MenuPageHandler::Play);
    c.method("OnRewardedVideoClick", &Dummy_MenuPageHandler::OnRewardedVideoClick);
    c.method("MoreGames", &Dummy_MenuPageHandler::MoreGames);
    c.method("Share", &Dummy_MenuPageHandler::Share);
    c.method("SharePopup", &Dummy_MenuPageHandler::SharePopup);
    c.method("RatePopup", &Dummy_MenuPageHandler::RatePopup);
    c.method("FacebookShare", &Dummy_MenuPageHandler::FacebookShare);
}
