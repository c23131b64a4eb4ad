/*
 * Ties the interface to the world's frame and to the render system's overlay calls. Press
 * dispatch, picture claims and drawing share one snapshot, which the overlay refills whenever it
 * claims or draws. An ImGui frame opened in beginGui() is finished in draw() and reaches the
 * renderer in frameEnded(), so those calls must keep that order.
 */
#include "engine/ui/InterfaceSystem.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/ButtonDispatcher.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GuiContext.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/UiCollector.h"

namespace eng {

InterfaceSystem::InterfaceSystem(RenderSystem& render) : render_(render), ui_(std::make_unique<UiSnapshot>()) {
    GUI::resetState();
    GuiContext::ensure();
    World& w = World::current();
    w.addSystem(this);
    w.guiPasses = [](const std::function<void()>& onePass) { GUI::runPasses(onePass); };
    render_.setOverlay(this);
}

InterfaceSystem::~InterfaceSystem() {
    // The World and the render system were given plain pointers to this object, so both must drop
    // them before it goes.
    World& w = World::current();
    w.removeSystem(this);
    w.guiPasses = nullptr;
    render_.setOverlay(nullptr);
}

void InterfaceSystem::afterUpdate() { ButtonDispatcher::dispatchFrame(*ui_); }

void InterfaceSystem::beginGui() {
    GUI::newFrame();
    GuiContext::beginFrame(Time::realDeltaTime, Screen::width, Screen::height);
}

void InterfaceSystem::sceneUnloaded() {
    // The interface scale is set per scene; the next scene starts unscaled.
    GUI::matrix = glm::mat4(1);
}

void InterfaceSystem::draw(RenderDevice& device) {
    ScreenOverlay::draw(device, *ui_);
    GuiContext::endFrame();
}

void InterfaceSystem::claimPictures() { ScreenOverlay::claimPictures(*ui_); }

void InterfaceSystem::frameEnded() { GuiContext::renderDrawData(); }

// Uses a fixed step of 1/60 second instead of the measured time, and leaves out GUI::newFrame()
// because a redraw is not a new interface frame.
void InterfaceSystem::beginRedraw() { GuiContext::beginFrame(1.0f / 60.0f, Screen::width, Screen::height); }

}  // namespace eng
