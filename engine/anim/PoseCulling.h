// Lets animated models that no camera can see skip writing their parts' transforms. A model
// whose player asks for it (Animation::cullingType, Animator::cullingMode) keeps its clocks
// running every frame, but while it was outside every camera's view in the last frame and
// stands farther than kNear from every camera, its pose is held instead of written. Before a
// camera draws, the render system hands it its view: every held pose of a model that camera
// may see is written then, so no camera ever draws a stale pose. The model's own object and
// parts that carry colliders are always posed: physics and game code see them as before.
// Where two players pose the same parts (a walker's state machine and its person's own
// clips), both should cull alike, so the later one's pose stands when held poses are written.
#pragma once
#include <glm/glm.hpp>

namespace eng {

class Frustum;
class PoseBlender;

class PoseCulling {
public:
    // Models closer than this to a camera are posed whatever that camera looks at.
    static constexpr float kNear = 10;

    // While no one hands in views (no render system) every pose is written at once.
    static void setViewsGiven(bool given);
    static bool viewsGiven();
    // A camera about to draw, with what it culls against and where it stands: the models it
    // may see count as seen this frame and write their held poses now.
    static void view(const Frustum& frustum, const glm::vec3& eye);
    // After the frame's cameras: the next frame's poses go by what this one's saw.
    static void endViews();
    // Models that may hold their poses (tests).
    static size_t models();

private:
    friend class PoseBlender;
    static unsigned long nextOrder();
    static void add(PoseBlender* b);
    static void remove(PoseBlender* b);
};

}  // namespace eng
