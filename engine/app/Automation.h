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

    // Answers one line (which may be malformed); never throws.
    Json handleLine(const std::string& line);
    Json handle(const Json& command);
    bool quitRequested() const { return quit_; }

    // Runs frames; installed by the runner (so windowed runs present them).
    std::function<void(int frames, float dt)> stepFrames;
    // Writes a PNG of a freshly rendered frame; false with an error when there is no window.
    std::function<bool(const std::string& path, std::string& error)> screenshot;
    // Gives the run a screen (window) of that many pixels; false with an error when it cannot.
    std::function<bool(int width, int height, std::string& error)> resize;
    // Screen rectangle (pixels from the bottom-left: x, y, w, h) of a screen element.
    static bool elementRect(const std::string& objectPath, float rect[4], std::string& error);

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
    Json reset();
    Json quit();

    bool quit_ = false;
};

}  // namespace eng
