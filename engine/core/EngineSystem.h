// A subsystem that the frame loop drives at fixed points (physics, tweens, rendering, audio).
// Systems register with the World; the core knows nothing else about them.
#pragma once

namespace eng {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual const char* systemName() const = 0;
    virtual void fixedStep(float dt) {}  // physics; contact callbacks delivered here
    virtual void afterUpdate() {}        // tweens (after delayed calls and routines)
    virtual void render() {}             // cameras by depth
    virtual void beginGui() {}           // before the OnGUI hooks of the frame
    virtual void endGui() {}             // after them: the screen overlay is drawn
    virtual void endFrame() {}           // after the scene load of the frame
    virtual void sceneUnloaded() {}      // objects of the old scene are gone
    virtual void sceneLoaded() {}        // the new scene's objects stand (before their Start)
};

}  // namespace eng
