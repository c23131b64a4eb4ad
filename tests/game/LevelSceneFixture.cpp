/*
 * Puts a test in front of a running level, with small test scenes standing in for the game's own
 * under the game's scene names. SetUp registers the components and installs the scene reader, so
 * it must run before loadLevel. A test then calls loadLevel and startPlay, drives the dinosaur by
 * taps, placement and a virtual axis, and reads the outcome from the world, the stored values and
 * the sound history. Calls to the plugin object land in one static list that SetUp empties for
 * each test.
 */
#include "LevelSceneFixture.h"

#include <map>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Angles.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/GUI.h"
#include "game/progress/FrontEndChoices.h"

using namespace eng;

namespace gametest {

namespace {

// Both levels share one town, and screens whose content does not matter share an empty scene. A
// name not listed here is read under its own name.
const std::map<std::string, std::string>& aliases() {
    static const std::map<std::string, std::string> m = {
        {"level1", "test_level_town"},
        {"level2", "test_level_town"},
        {"LevelComplete", "test_level_complete"},
        {"LevelFail", "test_level_fail"},
        {"Menu", "test_level_empty"},
        {"CrocSelection", "test_level_empty"},
        {"Loading", "test_level_empty"},
        {"LevelSelection", "test_level_empty"},
    };
    return m;
}

// A function-local static, because the recorder is created by the world and has no way to reach
// the fixture.
std::vector<PluginCall>& recordedCalls() {
    static std::vector<PluginCall> calls;
    return calls;
}

// Stands in for the framework's root object: records every game-facing call it receives.
class PluginRecorder : public Component {
public:
    // The argument stays null for calls that carry none, so a test can tell them from a call with
    // 0.
    void record(const std::string& m, const Json& arg = nullptr) { recordedCalls().push_back({m, arg}); }
    void ShowLevelCompletedInterstitialAd() { record("ShowLevelCompletedInterstitialAd"); }
    void ShowLevelFailedInterstitialAd() { record("ShowLevelFailedInterstitialAd"); }
    void MoreGames() { record("MoreGames"); }
    void PushScoreToLeaderboard(int score) { record("PushScoreToLeaderboard", score); }
    void NativeShare(int target) { record("NativeShare", target); }
    // Makes the methods callable by name. The names must match the text the game sends, so a new
    // recorded call needs both a method and a line here.
    static void Reflect(ClassBuilder<PluginRecorder>& c) {
        c.method("ShowLevelCompletedInterstitialAd", &PluginRecorder::ShowLevelCompletedInterstitialAd);
        c.method("ShowLevelFailedInterstitialAd", &PluginRecorder::ShowLevelFailedInterstitialAd);
        c.method("MoreGames", &PluginRecorder::MoreGames);
        c.method("PushScoreToLeaderboard", &PluginRecorder::PushScoreToLeaderboard);
        c.method("NativeShare", &PluginRecorder::NativeShare);
    }
};

}  // namespace

// Returns the live list and not a copy, so calls made later show up through the same reference.
std::vector<PluginCall>& LevelSceneFixture::pluginCalls() { return recordedCalls(); }

void LevelSceneFixture::SetUp() {
    EngineFixture::SetUp();
    registerComponent<PluginRecorder>("PluginRecorder");
    // Engine components the test town uses, in case the engine's own list does not carry them yet.
    registerComponent<Camera>("Camera");
    registerComponent<MeshRenderer>("MeshRenderer");
    registerComponent<ParticleSystem>("ParticleSystem");
    registerComponent<Animation>("Animation");
    registerComponent<Animator>("Animator");
    // Sound, the GUI matrix and the recorded calls are global and would otherwise carry over from
    // the test before.
    Audio::reset();
    GUI::matrix = glm::mat4(1);
    pluginCalls().clear();
    world().setSceneReader([](const std::string& name, std::string& error) {
        auto it = aliases().find(name);
        const std::string file = it == aliases().end() ? name : it->second;
        try {
            SceneDesc desc = SceneLoader::readScene(file);
            // The scene keeps the game's name, not the file's. Without this sceneName() would say
            // "test_level_town", and the checks for "level1" in loadLevel and the tests would
            // fail.
            desc.name = name;
            SceneLoader::build(desc);
            return true;
        } catch (const std::exception& e) {
            // A scene that cannot be read or built becomes an error text and false, so the
            // exception does not leave the reader.
            error = e.what();
            return false;
        }
    });
}

void LevelSceneFixture::TearDown() {
    Input::reset();
    EngineFixture::TearDown();
}

void LevelSceneFixture::addPluginManager() {
    GameObject* pm = world().createObject("PluginManager");
    pm->AddComponent("PluginRecorder");
    // Lets the recorder live through the change from a level to its results screen, where calls
    // may still arrive.
    world().dontDestroyOnLoad(pm);
}

// Stores the level number before loading, so the scene's scripts find it when they start. A failed
// load shows up as a scene name that did not change to the wanted one, and the logged errors go
// into the failure message.
void LevelSceneFixture::loadLevel(int level, bool fromLevelButton) {
    PlayerPrefs::SetInt("Level", level);
    if (fromLevelButton) FrontEndChoices::levelname = "level" + std::to_string(level);
    // Odd levels use "level1". Zero, even and negative numbers all go to "level2", as a negative
    // odd number leaves -1.
    const std::string scene = level % 2 == 1 ? "level1" : "level2";
    world().loadSceneNow(scene);
    if (world().sceneName() != scene) {
        std::string errors;
        for (const LogLine& l : Log::since(1))
            if (l.level == LogLevel::Error) errors += l.text + "\n";
        FAIL() << "scene " << scene << " did not load:\n" << errors;
    }
}

// Brings a loaded level to the point where the clock runs. The first step lets the scripts start,
// then the panels are closed in the order the player meets them.
void LevelSceneFixture::startPlay() {
    step();
    // Both parts are needed: level 3 also plays in scene "level1" but has no help panel to close.
    if (FrontEndChoices::levelname == "level1" && world().sceneName() == "level1") {
        tap(texture("HUD/helpclose"));
    }
    tap(texture("HUD/missionclose"));
    step();  // the timer enabled by the close starts and makes its first pass
}

GameObject* LevelSceneFixture::object(const std::string& path) const { return eng::World::current().findPath(path); }

// Several props share a name, so the lane picks one: for x = 6 a "Tree" between 3 and 9 matches
// and the one at 54 does not. Gives null when there is none.
GameObject* LevelSceneFixture::prop(const std::string& name, float x) const {
    for (GameObject* o : eng::World::current().allObjects())
        if (o->name == name && o->parent() && o->parent()->name == "Props" &&
            std::abs(o->transform().position().x - x) < 3)
            return o;
    return nullptr;
}

// Null both for a missing object and for one without a texture; tap() turns that into a test
// failure.
GUITexture* LevelSceneFixture::texture(const std::string& path) const {
    GameObject* o = object(path);
    return o ? o->GetComponent<GUITexture>() : nullptr;
}

GUIText* LevelSceneFixture::text(const std::string& path) const {
    GameObject* o = object(path);
    return o ? o->GetComponent<GUIText>() : nullptr;
}

GameObject* LevelSceneFixture::dinosaur() const { return eng::World::current().findWithTag("Player"); }

void LevelSceneFixture::tap(const ScreenElement* element) {
    ASSERT_NE(element, nullptr);
    tapAt(element->screenRect().centre());
}

// Press and release are queued together and handled in the same single step, which makes a
// complete tap.
void LevelSceneFixture::tapAt(glm::vec2 pixels) {
    Input::queuePointer(pixels, true);
    Input::queuePointer(pixels, false);
    step();
}

// Sets the place and heading outright, so a test does not depend on where the last walk ended.
void LevelSceneFixture::placeDinosaur(float x, float z, float yaw) {
    GameObject* d = dinosaur();
    ASSERT_NE(d, nullptr);
    d->transform().setPosition({x, 1, z});
    d->transform().setEulerAngles({0, yaw, 0});
}

// The axis is cleared after the last frame; otherwise later steps would keep walking.
void LevelSceneFixture::walk(float vertical, int frames) {
    Input::SetVirtualAxis("Vertical", vertical);
    step(frames);
    Input::ClearVirtualAxis("Vertical");
}

// Reads the stored value each time, so text that is no number comes back as 0.
int LevelSceneFixture::levelScore() const { return PlayerPrefs::GetInt("LevelScore"); }

std::vector<std::string> LevelSceneFixture::sounds() const {
    std::vector<std::string> out;
    for (const PlayRecord& r : Audio::history()) out.push_back(r.name);
    return out;
}

void LevelSceneFixture::clearSounds() { Audio::clearHistory(); }

}  // namespace gametest
