/*
 * Runs the framework's start-up under a test's control, with trimmed scenes and settings that lead
 * to a local server. The scene reader has to be in place before a scene loads, so both set-up and
 * restart install it. Serving the documents also writes the settings that point at them, which is
 * why that comes before the first scene is opened. From then on each step waits for the network,
 * runs one frame and notes the scene. Log queries read from a line number remembered at set-up or
 * restart.
 */
#include "FrameworkFixture.h"

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Net.h"
#include "engine/net/Reachability.h"
#include "engine/scene/SceneLoader.h"

namespace fwtest {

void FrameworkFixture::SetUp() {
    EngineFixture::SetUp();
    // Line numbers go on from what was logged before, so the first line that counts is one past
    // the current total: after 40 lines it is 41.
    firstLogLine_ = eng::Log::lineCount() + 1;
    eng::Reachability::reset();
    eng::Application::clearOpenedUrls();
    // Must come before the set() below, which adds an override that clearing would wipe out.
    eng::SceneLoader::clearOverrides();
    installSceneReader();
    set("PluginManager:PluginManager.NextScene=\"TestGame\"");
}

// Overrides are left alone here, unlike in SetUp, so the second run gets the same settings. The
// route counter is kept too, so a later serveOnline still picks unused paths.
void FrameworkFixture::restartGame() {
    restart();
    firstLogLine_ = eng::Log::lineCount() + 1;
    eng::Reachability::reset();
    installSceneReader();
    scenes_.clear();
}

namespace {

// The start-up's own components. Services built elsewhere (the ad mediation and networks,
// the menu ad, sign-in, ...) are left out, so every test sees the chain with them missing,
// the path each of them must keep working.
const std::set<std::string> kStartupComponents = {
    "PluginManager",
    "InternetHandler",
    "ServerDataHandler",
    "GameDataHandler",
    "MainThread",
    "TrackInstallsHandler",
    "NimbrelLibHandler_Nimbrel",
    "BridgeManager_Nimbrel",
    "NativeFunctionalities",
    "BaseSceneHandOver",
};

// Edits the tree in place and goes down into the children. An object that loses its components
// stays, so its name and its children remain in the scene.
void keepStartupComponents(std::vector<eng::ObjectDesc>& objects) {
    for (eng::ObjectDesc& o : objects) {
        std::erase_if(o.components, [](const eng::ComponentDesc& c) { return !kStartupComponents.count(c.type); });
        keepStartupComponents(o.children);
    }
}

bool hasComponent(const std::vector<eng::ObjectDesc>& objects, const std::string& type) {
    for (const eng::ObjectDesc& o : objects) {
        for (const eng::ComponentDesc& c : o.components)
            if (c.type == type) return true;
        if (hasComponent(o.children, type)) return true;
    }
    return false;
}

}  // namespace

void FrameworkFixture::installSceneReader() {
    // Scene files as usual (the framework's two reduced to the start-up's components), plus
    // "TestGame": an empty scene standing in for the game's first.
    eng::World::current().setSceneReader([](const std::string& name, std::string& error) {
        // Handled without the loader, as no scene is read for this name. Nothing is excepted from
        // the unload, so the previous scene's objects go.
        if (name == "TestGame") {
            eng::World::current().unloadSceneExcept({});
            eng::World::current().setCurrentScene("TestGame", -1);
            return true;
        }
        try {
            eng::SceneDesc desc = eng::SceneLoader::readScene(name);
            if (name == "Init" || name == "BaseScene") keepStartupComponents(desc.objects);
            // Runs after the trimming. The component is on the kept list, so one the scene already
            // has survives, is found here and isn't added twice.
            if (name == "BaseScene" && !hasComponent(desc.objects, "BaseSceneHandOver")) {
                eng::ObjectDesc handOver;
                handOver.name = "BaseSceneHandOver";
                handOver.components.push_back(eng::ComponentDesc{"BaseSceneHandOver"});
                desc.objects.push_back(handOver);
            }
            eng::SceneLoader::build(desc);
            return true;
        } catch (const std::exception& e) {
            // A failed read or build goes back to the world as an error text and false, so the
            // exception doesn't pass through the engine.
            error = e.what();
            return false;
        }
    });
}

// Overrides, reachability and the quit request outlast a test, so they are cleared here to keep
// them from the next one.
void FrameworkFixture::TearDown() {
    eng::SceneLoader::clearOverrides();
    eng::Reachability::reset();
    eng::Application::clearQuit();
    EngineFixture::TearDown();
}

void FrameworkFixture::set(const std::string& tweenSpec) {
    std::string error;
    // A fatal assertion leaves only this function. The test is marked failed, but the caller runs
    // on.
    ASSERT_TRUE(eng::SceneLoader::addOverride(tweenSpec, error)) << error;
}

void FrameworkFixture::serveOnline(const std::string& common, const std::string& base) {
    // Fresh paths on every call: the server answers a path by the first route given for it.
    const std::string v = "/v" + std::to_string(++served_);
    commonPath = v + "/config/common.json";
    basePath = v + "/config/dinosmash.json";
    timePath = v + "/time.php";
    server.text(commonPath, common);
    server.text(basePath, base);
    server.text(timePath, "01-02-2020#03:04:05", 200, "text/plain");
    server.text(v + "/probe", "", 200, "text/plain");
    server.text(v + "/exit.html", "<title>Bye</title><a data-action=\"close\">Exit</a>", 200, "text/html");
    // This path has no version prefix, because the tracking setting takes the bare server address.
    // It is therefore registered once, on the first call.
    if (served_ == 1) server.text("/gdgbk/installcount.php", "OK", 200, "text/plain");
    set("PluginManager:PluginManager.CommonDataURL=\"" + server.url(commonPath) + "\"");
    set("PluginManager:PluginManager.BaseDataURL=\"" + server.url(basePath) + "\"");
    set("PluginManager:PluginManager.DateTimeURL=\"" + server.url(timePath) + "\"");
    set("PluginManager:InternetHandler.probeURL=\"" + server.url(v + "/probe") + "\"");
    set("PluginManager:TrackInstallsHandler.TrackServer=\"" + server.url("") + "\"");
}

void FrameworkFixture::startInit() {
    loadScene("Init");
    noteScene();
}

void FrameworkFixture::waitForNetwork() {
    // The limit counts rounds of at least 1 ms, so the real wait can run longer. Running out is
    // not a failure: the function just returns with requests still open.
    for (int i = 0; i < netWaitMs && eng::Net::requestsInFlight() > 0; ++i) {
        eng::Net::poll();
        if (eng::Net::requestsInFlight() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FrameworkFixture::settleFrame(float dt) {
    waitForNetwork();
    step(1, dt);
    noteScene();
}

bool FrameworkFixture::stepUntil(const std::function<bool()>& pred, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each frame, so a condition that already holds costs no frame. The test
        // after the loop covers the last frame.
        if (pred()) return true;
        settleFrame(dt);
    }
    return pred();
}

bool FrameworkFixture::runStartup(int maxFrames) {
    return stepUntil([this] { return scene() == "TestGame"; }, maxFrames);
}

void FrameworkFixture::noteScene() {
    // Only a change of name is noted. Reloading the same scene adds nothing, and a scene that
    // comes and goes within one frame isn't seen.
    if (scenes_.empty() || scenes_.back() != scene()) scenes_.push_back(scene());
}

std::vector<std::string> FrameworkFixture::log() const {
    std::vector<std::string> out;
    for (const eng::LogLine& l : eng::Log::since(firstLogLine_)) out.push_back(l.text);
    return out;
}

std::vector<std::string> FrameworkFixture::nativeCalls() const {
    std::vector<std::string> out;
    // Searching backwards from position 0 is a "starts with" test, and 8 is the length of the
    // prefix that is cut off.
    for (const std::string& l : log())
        if (l.rfind("native: ", 0) == 0) out.push_back(l.substr(8));
    return out;
}

bool FrameworkFixture::logged(const std::string& text) const { return countLogged(text) > 0; }

// Counts lines, not occurrences: a line that holds the text twice counts once.
int FrameworkFixture::countLogged(const std::string& text) const {
    int n = 0;
    for (const std::string& l : log())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace fwtest
