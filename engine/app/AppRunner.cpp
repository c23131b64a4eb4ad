#include "engine/app/AppRunner.h"

#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Automation.h"
#include "engine/app/Backend.h"
#include "engine/app/SettingCheck.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/net/Net.h"
#include "engine/net/Reachability.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/reflect/Registry.h"
#include "engine/render/PictureCache.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/iTween.h"
#include "engine/ui/GuiContext.h"
#include "engine/ui/PageLayout.h"

namespace eng {

namespace {

std::unique_ptr<Backend>& backend() {
    static std::unique_ptr<Backend> b;
    return b;
}

// Why the last boot that asked for a window got none (empty when it got one).
std::string& windowError() {
    static std::string e;
    return e;
}

void installFrameHooks() {
    World& w = World::current();
    w.onBeginFrame = [] {
        Input::beginFrame(Time::realDeltaTime);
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

void finish() {
    World::current().sendApplicationQuit();
    PlayerPrefs::close();
    World::current().clear();
    iTween::runner().clear();
    Net::shutdown();
    backend().reset();
    PictureCache::flush();
}

// Standard input, a line at a time. A line longer than the limit is skipped whole (and
// reported), so endless input without a newline cannot eat the memory.
class LineReader {
public:
    static constexpr size_t kMaxLine = 4 << 20;

    // False at the end of input. `tooLong` is set for a line that was skipped.
    bool next(std::string& line, bool& tooLong) {
        tooLong = false;
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                tooLong = skipping_;
                skipping_ = false;
                if (tooLong) line.clear();
                return true;
            }
            if (buffer_.size() > kMaxLine) {
                skipping_ = true;
                buffer_.clear();
            }
            if (eof_) {
                if (buffer_.empty() && !skipping_) return false;
                line = skipping_ ? std::string() : std::move(buffer_);
                tooLong = skipping_;
                buffer_.clear();
                skipping_ = false;
                return true;
            }
            char chunk[65536];
            const ssize_t n = ::read(0, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                eof_ = true;
            else
                buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    std::string buffer_;
    bool skipping_ = false;
    bool eof_ = false;
};

// One answer line on standard output; false when it cannot be written (the reader is gone).
bool writeAnswer(const std::string& text) {
    const std::string line = text + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(1, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int runAutomation(Automation& automation) {
    // A reader that closes its end must not kill the game before it has saved.
    std::signal(SIGPIPE, SIG_IGN);
    LineReader in;
    std::string line;
    bool tooLong = false;
    while (!automation.quitRequested() && in.next(line, tooLong)) {
        if (!tooLong && line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!backend()->pumpEvents()) Application::Quit();
        nlohmann::json answer;
        if (tooLong)
            answer = {{"ok", false},
                      {"error", "command longer than " + std::to_string(LineReader::kMaxLine) + " bytes"}};
        else
            answer = automation.handleLine(line);
        if (!writeAnswer(Automation::encode(answer))) {
            Log::warning("automation: the answer could not be written; quitting");
            Application::Quit();
        }
    }
    return 0;
}

// True when the run is in the start-up scene (scene 0), which shows nothing and waits for
// nothing, and the scene it hands over to was refused: the game cannot go on.
bool startupStranded(std::string& why) {
    const World& w = World::current();
    if (SceneLoader::buildOrder().empty() || w.sceneName() != SceneLoader::buildOrder().front()) return false;
    if (w.loadPending() || w.lastLoadError().empty()) return false;
    why = w.lastLoadError();
    return true;
}

int runRealtime() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::string shown;  // the scene whose first frame is on the screen
    std::string why;
    while (!Application::quitRequested()) {
        if (!backend()->pumpEvents()) break;
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt > 0.1f) dt = 0.1f;
        // A load happens at the end of a frame: this frame draws the scene it starts in.
        const std::string drawn = World::current().sceneName();
        World::current().runFrame(dt);
        backend()->present();
        if (backend()->windowed() && drawn != shown) {
            shown = drawn;
            Log::info("First frame shown: " + shown);
        }
        if (startupStranded(why)) {
            // A damaged install: a black window for ever helps nobody.
            Log::error("the start-up could not open the game: " + why);
            std::fprintf(stderr, "dino-smash: the start-up could not open the game: %s\n", why.c_str());
            return 1;
        }
        if (!backend()->windowed()) {
            // Headless without automation: keep to about 60 frames per second.
            std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        }
    }
    return 0;
}

}  // namespace

bool AppRunner::boot(const BootOptions& o, Registrar registerGame, std::string& error) {
    Log::setEcho(o.logEcho);
    Application::headless = o.headless;
    Application::clearQuit();
    Application::setPaused(false);
    Application::setPersistentDataPath(o.dataDir.empty() ? Application::defaultDataPath() : o.dataDir);
    PictureCache::setFolder(Application::persistentDataPath() + "/picture-cache");
    if (!o.assetsDir.empty()) {
        Assets::setDir(o.assetsDir);
        SceneLoader::reloadBuildOrder();
    }
    Screen::setWindow(o.width, o.height);
    registerEngineComponents();
    if (registerGame) registerGame();
    installFrameHooks();
    Time::reset();
    Input::reset();
    Registry::instance().resetStatics();
    Audio::reset();
    Reachability::reset();

    const size_t before = SceneLoader::overrides().size();
    for (const std::string& s : o.sets) {
        if (!SceneLoader::addOverride(s, error)) return false;
    }
    const std::vector<FieldOverride> added(SceneLoader::overrides().begin() + static_cast<long>(before),
                                           SceneLoader::overrides().end());
    if (!SettingCheck::check(added, o.startScene, error)) return false;

    PlayerPrefs::open(Application::persistentDataPath());
    // The window takes a while to open (the GL driver loads then): the interface's fonts are
    // baked meanwhile.
    if (!o.headless) GuiContext::prepare();
    windowError().clear();
    backend() = Backend::create(o.headless, o.width, o.height, windowError());
    if (!backend()) {
        Log::warning("no window (" + windowError() + "); running headless");
        Application::headless = true;
        std::string ignored;
        backend() = Backend::create(true, o.width, o.height, ignored);
    } else {
        windowError().clear();
    }
    // Only the automation's screenshots need a copy of the shown frame.
    backend()->keepFrames(false);
    return true;
}

void AppRunner::bootHeadless(const std::string& dataDir, Registrar registerGame) {
    BootOptions o;
    o.dataDir = dataDir;
    std::string error;
    boot(o, registerGame, error);
}

bool AppRunner::bootWindowed(const std::string& dataDir, Registrar registerGame) {
    BootOptions o;
    o.dataDir = dataDir;
    o.headless = false;
    std::string error;
    return boot(o, registerGame, error) && backend()->windowed();
}

void AppRunner::presentFrame() {
    if (backend()) backend()->present();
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
    BootOptions o;
    o.dataDir = cmd.dataDir;
    o.headless = cmd.headless;
    o.width = cmd.width;
    o.height = cmd.height;
    o.assetsDir = cmd.assetsDir;
    o.sets = cmd.sets;
    o.startScene = cmd.scene;
    // With automation, standard output carries the protocol only.
    o.logEcho = cmd.logFile.empty() ? "" : cmd.logFile;
    std::string error;
    if (!boot(o, registerGame, error)) {
        std::fprintf(stderr, "dino-smash: --set %s\n", error.c_str());
        return 2;
    }
    if (!windowError().empty() && !cmd.automation) {
        // A player asked for a window: a game nobody can see is no use.
        std::fprintf(stderr, "dino-smash: %s\n", windowError().c_str());
        finish();
        return 1;
    }

    const std::string first = !cmd.scene.empty()                  ? cmd.scene
                              : SceneLoader::buildOrder().empty() ? std::string()
                                                                  : SceneLoader::buildOrder().front();
    if (first.empty()) {
        std::fprintf(stderr, "dino-smash: no scene to start (empty build order)\n");
        finish();
        return 1;
    }
    try {
        SceneLoader::readScene(first);  // its faults on standard error, with the file and field
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dino-smash: %s\n", e.what());
        finish();
        return 1;
    }
    World::current().loadSceneNow(first);
    if (World::current().sceneName() != first) {
        std::fprintf(stderr, "dino-smash: scene '%s' could not be built (see the log)\n", first.c_str());
        finish();
        return 1;
    }

    int rc = 0;
    if (cmd.automation) {
        Application::followsWindowFocus = false;  // the driver sends focus changes itself
        Automation automation;
        automation.runFrame = [](float dt, bool last) {
            if (!backend()->pumpEvents()) Application::Quit();
            World::current().runFrame(dt);
            backend()->keepFrames(last);
            backend()->present();
        };
        automation.resize = [](int w, int h, std::string& err) { return backend()->resize(w, h, err); };
        if (backend()->windowed()) {
            automation.screenshot = [](const std::string& path, std::string& err) {
                return backend()->screenshot(path, err);
            };
            automation.framePresented = [] { return backend()->framePresented(); };
        }
        rc = runAutomation(automation);
    } else {
        rc = runRealtime();
    }
    finish();
    return rc;
}

}  // namespace eng
