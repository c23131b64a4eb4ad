// Boots the engine headless with every component registered, loads the framework's scene 0
// ("Init", reduced to the start-up's own components) with settings pointed at a loopback
// server, and steps frames by hand. Network
// answers are awaited between frames (no frame time passes while waiting), so what a test
// sees depends on frame time only.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "TestServer.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

namespace fwtest {

class FrameworkFixture : public test::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // An OBJECT:COMPONENT.FIELD=JSON setting for the next scene load, as --set gives it.
    void set(const std::string& tweenSpec);
    // Serves both documents, the time and the install counter, and points Init at them.
    void serveOnline(const std::string& common, const std::string& base);
    std::string commonPath, basePath, timePath;  // where the last serveOnline put them
    void startInit();
    // A second run of the game on the same data folder, with the same settings.
    void restartGame();

    // Waits (in real time, at most netWaitMs) until no web request is in flight. Tests with
    // requests held on purpose lower netWaitMs so that frames keep coming.
    void waitForNetwork();
    int netWaitMs = 5000;
    // Network settles, then one frame runs.
    void settleFrame(float dt = 1.0f / 60.0f);
    // Settled frames until pred() holds; false when it never did.
    bool stepUntil(const std::function<bool()>& pred, int maxFrames = 300, float dt = 1.0f / 60.0f);
    // Settled frames until the start-up has opened the game's first scene ("TestGame", an
    // empty scene standing in for the game); false when it never got there.
    bool runStartup(int maxFrames = 300);
    // Every scene the run has been in, in order.
    const std::vector<std::string>& scenes() const { return scenes_; }

    template <class T>
    T* get() const {
        return eng::World::current().findObjectOfType<T>();
    }
    const std::string& scene() const { return eng::World::current().sceneName(); }

    // Log lines written since the test (or the last restartGame) started, and the native calls.
    std::vector<std::string> log() const;
    std::vector<std::string> nativeCalls() const;
    bool logged(const std::string& text) const;
    int countLogged(const std::string& text) const;

    TestServer server;

private:
    void noteScene();
    void installSceneReader();
    size_t firstLogLine_ = 1;
    int served_ = 0;
    std::vector<std::string> scenes_;
};

}  // namespace fwtest
