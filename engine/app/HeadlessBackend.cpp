#include "engine/app/Backend.h"
#include "engine/audio/Audio.h"
#include "engine/core/Screen.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/InterfaceSystem.h"

namespace eng {

namespace {
class HeadlessBackend : public Backend {
public:
    // The render system runs on the null device so screen rectangles, interface passes,
    // buttons and particles behave as in a window.
    HeadlessBackend() : render_(std::make_unique<NullRenderDevice>()), interface_(render_) { Audio::init(true); }
    ~HeadlessBackend() override { Audio::shutdown(); }

private:
    RenderSystem render_;
    InterfaceSystem interface_;
};
}  // namespace

bool Backend::resize(int width, int height, std::string&) {
    Screen::setWindow(width, height);
    return true;
}

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace eng
