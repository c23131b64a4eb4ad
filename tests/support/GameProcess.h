// Runs the real game binary with --automation and talks to it in JSON lines over pipes:
// send a command, read its one-line answer (with a time limit). Kills the process when
// it goes out of scope, so a failing test never leaves a game running.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

namespace test {

class GameProcess {
public:
    // Starts DS_BINARY with --automation --data-dir DIR --log FILE plus `args`
    // (add "--headless" yourself for headless runs).
    GameProcess(const std::string& dataDir, const std::vector<std::string>& args, const std::string& logFile = "");
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool running() const;
    // Ends the game at once with SIGKILL, as the system kills an app: no quit hooks run.
    void killHard();
    // Sends one command and waits for its answer; {"ok":false,"error":"..."} on time-out,
    // a dead process or an unreadable answer.
    nlohmann::json send(const nlohmann::json& command, double timeoutSeconds = 60);
    nlohmann::json sendLine(const std::string& rawLine, double timeoutSeconds = 60);
    // Sends any bytes as one line and reads the answer line as it came; false on time-out or
    // when the game closed its output.
    bool sendRaw(const std::string& rawLine, std::string& answer, double timeoutSeconds = 60);
    // Shorthands.
    nlohmann::json step(int frames = 1, double dt = 1.0 / 60.0);
    nlohmann::json state() { return send({{"cmd", "state"}}); }
    // Steps frames (in chunks) until `done(state)` is true or `maxFrames` ran; returns the last state.
    nlohmann::json stepUntil(const std::function<bool(const nlohmann::json&)>& done, int maxFrames, int chunk = 10);
    // Every engine log line so far, as text.
    std::vector<std::string> logLines();
    bool logContains(const std::string& text);
    // Sends quit and waits for the exit; returns the exit code (or -1 when it had to be killed).
    int quit(double timeoutSeconds = 30);
    // Waits for the game to end by itself; its exit code, or -1 when it is still running (or
    // died of a signal: then `signalled` is set).
    int waitForExit(double timeoutSeconds, bool* signalled = nullptr);
    // True when the game closed its output (no more answers will come).
    bool outputClosed(double timeoutSeconds);
    const std::string& logFile() const { return log_; }
    // The game's process id (-1 when it did not start), for reading its /proc entries.
    int pid() const { return pid_; }

private:
    bool readLine(std::string& line, double timeoutSeconds);
    bool reap(bool wait);
    int pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
    std::string log_;
    bool exited_ = false;
    bool signalled_ = false;
    bool closed_ = false;
    int exitCode_ = -1;
};

// One run of the game to its end: the exit code (-1 when it had to be killed), and what it
// wrote on standard output and standard error.
struct GameRun {
    int exitCode = -1;
    int signal = 0;  // the signal that ended it, if one did
    std::string out, err;
};
// Runs DS_BINARY with `args` (nothing added), feeds it `input` and closes its standard input.
// With `readOutput` false the reading end of its standard output is closed at once, as when
// the script driving it has gone.
GameRun runGame(const std::vector<std::string>& args, const std::string& input = "", double timeoutSeconds = 60,
                bool readOutput = true);

}  // namespace test
