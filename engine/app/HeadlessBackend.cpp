#include "engine/app/Backend.h"
#include "engine/audio/Audio.h"

namespace eng {

namespace {
class HeadlessBackend : public Backend {
public:
    HeadlessBackend() { Audio::init(true); }
    ~HeadlessBackend() override { Audio::shutdown(); }
};
}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace eng
