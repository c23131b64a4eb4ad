// The frame's screen interface beside the render system: layout buttons take the frame's
// presses, the immediate-mode interface runs its passes, and the screen overlay (screen
// textures and texts, layout canvases, the immediate-mode drawing) is drawn over the cameras.
//
// Creating one registers it with the World and as the render system's overlay; destroying
// it undoes both. It must not outlive the render system it was made with.
#pragma once
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/render/FrameOverlay.h"

namespace eng {

class RenderSystem;
struct UiSnapshot;

class InterfaceSystem : public EngineSystem, public FrameOverlay {
public:
    explicit InterfaceSystem(RenderSystem& render);
    ~InterfaceSystem() override;
    InterfaceSystem(const InterfaceSystem&) = delete;
    InterfaceSystem& operator=(const InterfaceSystem&) = delete;

    const char* systemName() const override { return "interface"; }
    void afterUpdate() override;  // layout buttons take the frame's presses
    void beginGui() override;     // interface frame starts
    void sceneUnloaded() override;

    void draw(RenderDevice& device) override;
    void claimPictures() override;
    void frameEnded() override;
    void beginRedraw() override;

private:
    RenderSystem& render_;
    std::unique_ptr<UiSnapshot> ui_;
};

}  // namespace eng
