#include "engine/app/AppRunner.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Automation.h"
#include "engine/app/Backend.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/Net.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/iTween.h"
#include "engine/ui/PageLayout.h"

namespace eng {

namespace {

std::unique_ptr<Backend>& backend() {
    static std::unique_ptr<Backend> b;
    return b;
}

void installFrameHooks() {
    World& w = World::current();
    w.onBeginFrame = [] {
        Input::beginFrame(Time::unscaledDeltaTime);
        PageLayout::follow();
        Net::poll();
    };
    w.onEndOfFrame = [] {
        if (PlayerPrefs::dirty()) PlayerPrefs::Save();
    };
    SceneLoader::install();
    PhysicsSystem::install();
    iTween::install();
    static AudioSystem audio;
    World::current().addSystem(&audio);
}

void registerAll(AppRunner::Registrar registerGame) {
    AppRunner::registerEngineComponents();
    if (registerGame) registerGame();
}

void finish() {
    World::current().sendApplicationQuit();
    PlayerPrefs::close();
    World::current().clear();
    iTween::runner().clear();
    Net::shutdown();
    backend().reset();
}

int runAutomation(Automation& automation) {
    std::string line;
    while (!automation.quitRequested() && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (backend()) backend()->pumpEvents();
        const nlohmann::json answer = automation.handleLine(line);
        std::cout << answer.dump() << "\n" << std::flush;
    }
    return 0;
}

int runRealtime() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!Application::quitRequested()) {
        if (!backend()->pumpEvents()) break;
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > 0.1f) dt = 0.1f;
        World::current().runFrame(dt);
        backend()->present();
        if (!backend()->windowed()) {
            // Headless without automation: keep to about 60 frames per second.
            std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        }
    }
    return 0;
}

}  // namespace

void AppRunner::bootHeadless(const std::string& dataDir, Registrar registerGame) { boot(dataDir, registerGame, true); }

bool AppRunner::bootWindowed(const std::string& dataDir, Registrar registerGame) {
    boot(dataDir, registerGame, false);
    return backend() && backend()->windowed();
}

void AppRunner::presentFrame() {
    if (backend()) backend()->present();
}

void AppRunner::boot(const std::string& dataDir, Registrar registerGame, bool headless) {
    Log::setEcho("-");
    Application::headless = headless;
    Application::clearQuit();
    Application::setPersistentDataPath(dataDir);
    Screen::setWindow(1280, 800);
    registerAll(registerGame);
    installFrameHooks();
    Time::reset();
    Input::reset();
    Registry::instance().resetStatics();
    Audio::reset();
    PlayerPrefs::open(dataDir);
    std::string error;
    backend() = Backend::create(headless, Screen::width, Screen::height, error);
    if (!backend()) {
        Log::warning("no window (" + error + "); running headless");
        Application::headless = true;
        backend() = Backend::create(true, Screen::width, Screen::height, error);
    }
}

void AppRunner::shutdown() { finish(); }

int AppRunner::main(int argc, char** argv, Registrar registerGame) {
    const CommandLine cmd = CommandLine::parse(argc, argv);
    if (cmd.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (!cmd.error.empty()) {
        std::fprintf(stderr, "dino-smash: %s\n%s", cmd.error.c_str(), CommandLine::usage());
        return 2;
    }
    // With automation, standard output carries the protocol only.
    Log::setEcho(cmd.logFile.empty() ? "" : cmd.logFile);
    Application::headless = cmd.headless;
    if (!cmd.assetsDir.empty()) Assets::setDir(cmd.assetsDir);
    if (!cmd.dataDir.empty()) Application::setPersistentDataPath(cmd.dataDir);
    Screen::setWindow(cmd.width, cmd.height);

    registerAll(registerGame);
    for (const std::string& s : cmd.sets) {
        std::string error;
        if (!SceneLoader::addOverride(s, error)) {
            std::fprintf(stderr, "dino-smash: --set: %s\n", error.c_str());
            return 2;
        }
    }
    installFrameHooks();
    PlayerPrefs::open(Application::persistentDataPath());

    std::string error;
    backend() = Backend::create(cmd.headless, cmd.width, cmd.height, error);
    if (!backend()) {
        std::fprintf(stderr, "dino-smash: %s\n", error.c_str());
        return 1;
    }

    const std::string first = !cmd.scene.empty()                  ? cmd.scene
                              : SceneLoader::buildOrder().empty() ? std::string()
                                                                  : SceneLoader::buildOrder().front();
    if (first.empty()) {
        std::fprintf(stderr, "dino-smash: no scene to start (empty build order)\n");
        return 1;
    }
    try {
        SceneLoader::build(SceneLoader::readScene(first));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dino-smash: %s\n", e.what());
        finish();
        return 1;
    }
    Log::info("started scene " + first);

    int rc = 0;
    if (cmd.automation) {
        Automation automation;
        automation.stepFrames = [](int frames, float dt) {
            for (int i = 0; i < frames && !Application::quitRequested(); ++i) {
                if (backend()) backend()->pumpEvents();
                World::current().runFrame(dt);
                if (backend()) backend()->present();
            }
        };
        automation.resize = [](int w, int h, std::string& err) { return backend()->resize(w, h, err); };
        if (backend()->windowed())
            automation.screenshot = [](const std::string& path, std::string& err) {
                return backend()->screenshot(path, err);
            };
        rc = runAutomation(automation);
    } else {
        rc = runRealtime();
    }
    finish();
    return rc;
}

}  // namespace eng
