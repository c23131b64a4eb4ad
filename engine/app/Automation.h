// The automation protocol: one JSON command per line in, one JSON answer per line out.
// Frames advance only on "step". Tests and outside tools rely on the command names.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class Automation {
public:
    using Json = nlohmann::json;

    // Answers one line (which may be malformed, or not even UTF-8); never throws.
    Json handleLine(const std::string& line);
    Json handle(const Json& command);
    // The answer as one line of text; bytes that are not UTF-8 (a data folder's name in a
    // log line, say) come out as U+FFFD instead of failing the answer.
    static std::string encode(const Json& answer);
    // The protocol's quit, or the game's own (an exit dialog's "Yes").
    bool quitRequested() const;

    // Runs one frame; `last` is true for the final frame of a step (the one a screenshot
    // shows). Installed by the runner so windowed runs present what they draw; without it a
    // frame is World::runFrame.
    std::function<void(float dt, bool last)> runFrame;
    // Writes the last presented frame as PNG; false with an error when there is no window.
    std::function<bool(const std::string& path, std::string& error)> screenshot;
    // Gives the run a screen (window) of that many pixels; false with an error when it cannot.
    std::function<bool(int width, int height, std::string& error)> resize;
    // Whether a frame has been presented since the run began (a screenshot before that waits
    // for the next one).
    std::function<bool()> framePresented;
    // Screen rectangle (pixels from the bottom-left: x, y, w, h) of a screen element.
    static bool elementRect(const std::string& objectPath, float rect[4], std::string& error);

    // Longest real-time wait for the network before a settled frame, unless "settle_ms" says.
    static constexpr int kDefaultSettleMs = 5000;
    // Waits (polling the transfers) until no web request or download is in flight; false
    // when `ms` of real time passed first.
    static bool settleNetwork(int ms);

private:
    Json step(const Json& c);
    Json state();
    Json objects(const Json& c);
    Json field(const Json& c);
    Json staticValue(const Json& c);
    Json key(const Json& c);
    Json axis(const Json& c);
    Json pointer(const Json& c);
    Json touch(const Json& c);
    Json tap(const Json& c);
    Json click(const Json& c);
    Json call(const Json& c);
    Json native(const Json& c);
    Json prefs(const Json& c);
    Json log(const Json& c);
    Json load(const Json& c);
    Json shot(const Json& c);
    Json resizeScreen(const Json& c);
    Json focus(const Json& c);
    Json network(const Json& c);
    Json reset();
    Json quit();
    void takePendingShot();

    bool quit_ = false;
    std::string pendingShot_;
};

}  // namespace eng
