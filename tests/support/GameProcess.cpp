/*
 * Runs the game binary as a child process and talks to it through pipes. A GameProcess stays up
 * across many commands: sendLine writes one line and readLine takes one line back, keeping surplus
 * bytes in buffer_, so each command has to be paired with its answer. The child's exit status can
 * be collected only once, which is why exited_ guards the waits and kills. runGame is separate: it
 * hands over all its input at the start, gathers output until the streams close or time runs out,
 * and returns the result.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

extern char** environ;

namespace test {

using Json = nlohmann::json;

namespace {
// Trouble in reaching the game comes back in the form of an answer, with "ok" false, so callers
// inspect one kind of result.
Json failure(const std::string& why) { return Json{{"ok", false}, {"error", why}}; }

// The game starts with the signal dispositions a shell gives it, whatever this process
// ignores (a write to a closed pipe ends a program unless it handles that itself).
struct SpawnAttributes {
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        // Without this flag the signal set has no effect. Ignored signals are inherited across
        // exec, and this process ignores SIGPIPE once it has started a game.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
    posix_spawnattr_t attr;
};
}  // namespace

GameProcess::GameProcess(const std::string& dataDir, const std::vector<std::string>& args, const std::string& logFile)
    : log_(logFile.empty() ? dataDir + "/engine.log" : logFile) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    std::vector<std::string> argv = {DS_BINARY, "--automation", "--data-dir", dataDir, "--log", log_};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers lead into the strings of `argv`, which must stay unchanged until the spawn is
    // done; the list has to end with a null pointer.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // If the child kept a copy of the write end of its own input, it would never see end of file
    // there.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    pid_t pid;
    SpawnAttributes attributes;
    const int rc = posix_spawn(&pid, DS_BINARY, &actions, &attributes.attr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its own copies now. Were fromChild[1] left open here, reading would never
    // report the end of output after the game exits.
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    // The members are filled in only after a successful spawn, so a failed start leaves them at
    // their initial values.
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
    // Applies to the whole process: writing to a game that has died now fails with an error, which
    // sendLine reports, where the signal would end the test program.
    signal(SIGPIPE, SIG_IGN);
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        int status;
        // Waiting after the kill collects the child, which would otherwise remain as a zombie.
        waitpid(pid_, &status, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

// Collects the exit status if there is one and returns whether the game has ended; with `wait`
// false it does not block. A death by signal gives exit code -1 and sets signalled_.
bool GameProcess::reap(bool wait) {
    if (pid_ <= 0 || exited_) return exited_;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, wait ? 0 : WNOHANG);
    if (r != pid_) return false;
    exited_ = true;
    signalled_ = WIFSIGNALED(status);
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

bool GameProcess::running() const {
    if (pid_ <= 0 || exited_) return false;
    // Asking also collects the status of a game that has just ended, which changes members, hence
    // the cast.
    return !const_cast<GameProcess*>(this)->reap(false);
}

int GameProcess::waitForExit(double timeoutSeconds, bool* signalled) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!reap(false) && std::chrono::steady_clock::now() < deadline) usleep(5000);
    if (signalled) *signalled = signalled_;
    // -1 covers both a timeout and a death by signal; `signalled` is set for the latter.
    return exited_ ? exitCode_ : -1;
}

bool GameProcess::outputClosed(double timeoutSeconds) {
    std::string line;
    // Lines still in the pipe are read and dropped until the end is reached. The time limit starts
    // anew for each line.
    while (!closed_ && readLine(line, timeoutSeconds)) {
    }
    return closed_;
}

bool GameProcess::readLine(std::string& line, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // One read may bring several lines or part of one. A complete line is served from buffer_
        // without touching the pipe, and the remainder waits for the next call.
        const size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        // Each wait is at most a second, after which the deadline is looked at again; an
        // interrupted poll is simply retried.
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (r < 0 && errno != EINTR) return false;
        if (r <= 0) continue;
        char chunk[65536];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            closed_ = true;  // the game closed its end
            return false;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

Json GameProcess::sendLine(const std::string& raw, double timeoutSeconds) {
    if (pid_ <= 0 || exited_) return failure("game not running");
    const std::string line = raw + "\n";
    // A partial write counts as a failure too, since the game would be left with an incomplete
    // line.
    if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return failure("write failed");
    std::string answer;
    if (!readLine(answer, timeoutSeconds)) return failure("no answer within the time limit");
    try {
        return Json::parse(answer);
    } catch (const std::exception& e) {
        return failure(std::string("unreadable answer: ") + answer);
    }
}

// Like sendLine, but hands back the answer's text unparsed, so a test can look at the exact bytes.
bool GameProcess::sendRaw(const std::string& raw, std::string& answer, double timeoutSeconds) {
    if (pid_ <= 0 || exited_) return false;
    const std::string line = raw + "\n";
    if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    return readLine(answer, timeoutSeconds);
}

Json GameProcess::send(const Json& command, double timeoutSeconds) { return sendLine(command.dump(), timeoutSeconds); }

Json GameProcess::step(int frames, double dt) { return send({{"cmd", "step"}, {"frames", frames}, {"dt", dt}}); }

Json GameProcess::stepUntil(const std::function<bool(const Json&)>& done, int maxFrames, int chunk) {
    Json s = state();
    // Frames run in whole chunks and may exceed the maximum: 100 frames in chunks of 30 makes four
    // steps, 120 frames. The state returned may still fail `done`, so callers check it.
    for (int ran = 0; ran < maxFrames && !done(s); ran += chunk) {
        step(chunk);
        s = state();
    }
    return s;
}

std::vector<std::string> GameProcess::logLines() {
    std::vector<std::string> out;
    const Json a = send({{"cmd", "log"}, {"since", 1}});
    if (a.contains("lines"))
        for (const Json& l : a["lines"]) out.push_back(l.value("text", ""));
    return out;
}

bool GameProcess::logContains(const std::string& text) {
    for (const std::string& l : logLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

int GameProcess::quit(double timeoutSeconds) {
    if (pid_ <= 0) return -1;
    // The answer is ignored, since only the exit matters. This wait has its own time limit, and
    // the deadline below starts after it.
    if (!exited_) send({{"cmd", "quit"}}, timeoutSeconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            // A blocking wait is fine after SIGKILL. The code is then forced to -1, even if the
            // game ended by itself just before the kill.
            reap(true);
            exitCode_ = -1;
            break;
        }
        usleep(10000);
    }
    return exitCode_;
}

GameRun runGame(const std::vector<std::string>& args, const std::string& input, double timeoutSeconds,
                bool readOutput) {
    GameRun run;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return run;
    std::vector<std::string> argv = {DS_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[1], out[0], err[0]}) posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid;
    SpawnAttributes attributes;
    const int rc = posix_spawn(&pid, DS_BINARY, &actions, &attributes.attr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : {in[0], out[1], err[1]}) close(fd);
    if (rc != 0) {
        for (int fd : {in[1], out[0], err[0]}) close(fd);
        return run;
    }
    signal(SIGPIPE, SIG_IGN);
    bool outOpen = true, errOpen = true;
    if (!readOutput) {
        // With the reading end gone, what the game writes to its standard output meets a broken
        // pipe.
        close(out[0]);
        out[0] = -1;
        outOpen = false;
    }
    if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
    // Closing the pipe gives the game end of file after the input, or at once when the input is
    // empty.
    close(in[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
        // poll skips negative descriptors and reports no events for them, so index 0 stays
        // standard output and 1 standard error after either closes.
        pollfd p[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (::poll(p, 2, 100) <= 0) continue;
        char chunk[65536];
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report a hang-up with no data; the read then returns 0 and marks
            // that stream as finished.
            if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = ::read(p[i].fd, chunk, sizeof chunk);
            if (n > 0)
                (i == 0 ? run.out : run.err).append(chunk, static_cast<size_t>(n));
            else
                (i == 0 ? outOpen : errOpen) = false;
        }
    }
    int status = 0;
    // A stream still open here means time ran out, and the kill keeps the wait below from
    // blocking. Such a run reports exit code -1, whatever the status says.
    if (outOpen || errOpen) kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    run.exitCode = !(outOpen || errOpen) && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (out[0] >= 0) close(out[0]);
    close(err[0]);
    return run;
}

// Ends the game without a quit command, as a sudden death would. It waits directly and not through
// reap(), so signalled_ is not set.
void GameProcess::killHard() {
    if (pid_ <= 0 || exited_) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    exitCode_ = -1;
}

}  // namespace test
