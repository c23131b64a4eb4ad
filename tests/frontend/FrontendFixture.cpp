/*
 * Turns taps, key presses and scene loads into queued engine input and frames, so the front-end
 * tests can act as a player and then read the result. Most helpers that act also run at least one
 * frame, which means the scene may have changed by the time they return. Calls to the framework
 * end at a recorder component that appends them to one shared list. That list, the input queue and
 * the sound history outlive a single test and are emptied in SetUp. A test that wants the calls
 * made while a scene opens must add the recorder before opening it.
 */
#include "FrontendFixture.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/ScreenElement.h"

using namespace eng;

namespace fronttest {

namespace {

// Stands in for the framework's root object and records every call the front end makes.
class FrontPluginRecorder : public Component {
public:
    void record(const std::string& m) { FrontendFixture::pluginCalls().push_back(m); }
    void RequestInterstitial() { record("RequestInterstitial"); }
    void RequestRewardedVideoAd() { record("RequestRewardedVideoAd"); }
    void ShowLeaderboard() { record("ShowLeaderboard"); }
    void ShowAcheivments() { record("ShowAcheivments"); }
    void MoreGames() { record("MoreGames"); }
    void ShowLevelCompletedInterstitialAd() { record("ShowLevelCompletedInterstitialAd"); }
    void ShowLevelFailedInterstitialAd() { record("ShowLevelFailedInterstitialAd"); }
    // Only the name is recorded, so tests can count these calls whatever score was sent.
    void PushScoreToLeaderboard(int) { record("PushScoreToLeaderboard"); }
    void NativeShare(int) { record("NativeShare"); }
    // The framework demo pages' calls, with their arguments (ShowPauseToHomeInterstitalAd is
    // left out on purpose: a call nothing serves).
    void ShowRewardedVideoAd(int p) { record("ShowRewardedVideoAd(" + std::to_string(p) + ")"); }
    void FacebookLogin(int t) { record("FacebookLogin(" + std::to_string(t) + ")"); }
    void SetReachedPage(int p) { record("SetReachedPage(" + std::to_string(p) + ")"); }
    void SetLoadedAd(int a) { record("SetLoadedAd(" + std::to_string(a) + ")"); }
    void ShowSharePopUp(int l) { record("ShowSharePopUp(" + std::to_string(l) + ")"); }
    void ShowRatePopUp(int l) { record("ShowRatePopUp(" + std::to_string(l) + ")"); }
    void GoogleSignInOnStart() { record("GoogleSignInOnStart"); }
    void SignOut() { record("SignOut"); }
    // Makes the methods callable by name. A call whose name is not listed here reaches nothing, so
    // a new framework call needs both a method and an entry.
    static void Reflect(ClassBuilder<FrontPluginRecorder>& c) {
        c.method("RequestInterstitial", &FrontPluginRecorder::RequestInterstitial);
        c.method("RequestRewardedVideoAd", &FrontPluginRecorder::RequestRewardedVideoAd);
        c.method("ShowLeaderboard", &FrontPluginRecorder::ShowLeaderboard);
        c.method("ShowAcheivments", &FrontPluginRecorder::ShowAcheivments);
        c.method("MoreGames", &FrontPluginRecorder::MoreGames);
        c.method("ShowLevelCompletedInterstitialAd", &FrontPluginRecorder::ShowLevelCompletedInterstitialAd);
        c.method("ShowLevelFailedInterstitialAd", &FrontPluginRecorder::ShowLevelFailedInterstitialAd);
        c.method("PushScoreToLeaderboard", &FrontPluginRecorder::PushScoreToLeaderboard);
        c.method("NativeShare", &FrontPluginRecorder::NativeShare);
        c.method("ShowRewardedVideoAd", &FrontPluginRecorder::ShowRewardedVideoAd);
        c.method("FacebookLogin", &FrontPluginRecorder::FacebookLogin);
        c.method("SetReachedPage", &FrontPluginRecorder::SetReachedPage);
        c.method("SetLoadedAd", &FrontPluginRecorder::SetLoadedAd);
        c.method("ShowSharePopUp", &FrontPluginRecorder::ShowSharePopUp);
        c.method("ShowRatePopUp", &FrontPluginRecorder::ShowRatePopUp);
        c.method("GoogleSignInOnStart", &FrontPluginRecorder::GoogleSignInOnStart);
        c.method("SignOut", &FrontPluginRecorder::SignOut);
    }
};

}  // namespace

// A local static gives the recorder and the tests the same list. It is returned by reference, so a
// test can clear it midway to ignore earlier calls.
std::vector<std::string>& FrontendFixture::pluginCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void FrontendFixture::SetUp() {
    EngineFixture::SetUp();
    // Has to happen before addPluginManager(), which adds the component by this name.
    registerComponent<FrontPluginRecorder>("FrontPluginRecorder");
    Audio::reset();
    Input::reset();
    pluginCalls().clear();
}

void FrontendFixture::TearDown() {
    // Drops input still queued, so a press left by one test cannot reach the next.
    Input::reset();
    EngineFixture::TearDown();
}

// FAIL() returns from this function only. The calling test runs on with a failure recorded, and
// the first frame is skipped.
void FrontendFixture::open(const std::string& name) {
    world().loadSceneNow(name);
    if (world().sceneName() != name) {
        std::string errors;
        // Collects warnings and errors alike, as the cause of a failed load may be in either.
        for (const LogLine& l : Log::since(1))
            if (l.level != LogLevel::Info) errors += l.text + "\n";
        FAIL() << "scene " << name << " did not load:\n" << errors;
    }
    step();
}

GameObject* FrontendFixture::object(const std::string& path) const { return World::current().findPath(path); }

GUITexture* FrontendFixture::texture(const std::string& path) const { return component<GUITexture>(path); }

GUIText* FrontendFixture::text(const std::string& path) const { return component<GUIText>(path); }

glm::vec3 FrontendFixture::position(const std::string& path) const {
    GameObject* o = object(path);
    // A missing object gives -1000 on each axis instead of a crash.
    return o ? o->transform().position() : glm::vec3(-1000);
}

// Press and release share one frame, the shortest tap there is. The point is in screen pixels.
void FrontendFixture::tapAt(glm::vec2 p) {
    Input::queuePointer(p, true);
    Input::queuePointer(p, false);
    step();
}

// Taps the element's place whether or not it is visible or enabled. Tests use this to show that a
// hidden arrow ignores taps.
void FrontendFixture::tap(const ScreenElement* element) {
    ASSERT_NE(element, nullptr);
    tapAt(element->screenRect().centre());
}

void FrontendFixture::tap(const std::string& path) {
    GameObject* o = object(path);
    ASSERT_NE(o, nullptr) << path;
    // An object without a screen element gives null here, which the overload above reports as a
    // failure.
    tap(o->GetComponent<ScreenElement>());
}

// Takes two frames, with the key going down in the first and up in the second, unlike a tap.
void FrontendFixture::press(const std::string& key) {
    Input::queueKey(key, true);
    step();
    Input::queueKey(key, false);
    step();
}

// Runs no frame if the scene is already there. The name is compared once more after the loop, so a
// scene reached in the very last frame still counts.
bool FrontendFixture::stepUntilScene(const std::string& name, int maxFrames) {
    for (int f = 0; f < maxFrames && world().sceneName() != name; ++f) step();
    return world().sceneName() == name;
}

std::vector<std::string> FrontendFixture::sounds() const {
    std::vector<std::string> out;
    for (const PlayRecord& r : Audio::history()) out.push_back(r.name);
    return out;
}

// Names must match exactly, and sounds played while the scene opened are included.
int FrontendFixture::soundCount(const std::string& name) const {
    const auto all = sounds();
    return static_cast<int>(std::count(all.begin(), all.end(), name));
}

void FrontendFixture::addPluginManager() {
    GameObject* pm = world().createObject("PluginManager");
    pm->AddComponent("FrontPluginRecorder");
    // Scene loads would otherwise remove the object and silently end the recording.
    world().dontDestroyOnLoad(pm);
}

// Compares the recorded text, so a call stored with its argument must be asked for in full, such
// as "SetLoadedAd(9)".
int FrontendFixture::pluginCount(const std::string& method) const {
    return static_cast<int>(std::count(pluginCalls().begin(), pluginCalls().end(), method));
}

}  // namespace fronttest
