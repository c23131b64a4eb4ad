/*
 * Keeps a list of registered blenders and, for a camera's view, marks those near the eye or inside
 * the frustum as seen, then flushes the marked ones that hold a pose. A frame runs as any number
 * of view() calls followed by one endViews(), which moves the marks into seen_ and makes the
 * measured spheres stale. add() and remove() keep a blender's slot_ equal to its index in the
 * list.
 */
#include "engine/anim/PoseCulling.h"

#include <algorithm>
#include <vector>

#include "engine/anim/PoseBlender.h"
#include "engine/math/Frustum.h"

namespace eng {

namespace {

struct Registry {
    std::vector<PoseBlender*> models;
    std::vector<PoseBlender*> due;  // scratch: held poses a camera may see
    int givers = 0;
    unsigned long order = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void PoseCulling::setViewsGiven(bool given) { registry().givers += given ? 1 : -1; }

bool PoseCulling::viewsGiven() { return registry().givers > 0; }

void PoseCulling::view(const Frustum& frustum, const glm::vec3& eye) {
    Registry& r = registry();
    r.due.clear();
    for (PoseBlender* b : r.models) {
        // A blender that an earlier camera marked this frame is done: its pose was flushed then if
        // it was held.
        if (b->seenNow_ || !b->bound()) continue;
        if (!b->measured_) {
            b->measure(b->centre_, b->radius_);
            b->measured_ = true;
        }
        const glm::vec3 away = b->centre_ - eye;
        const float near = kNear + b->radius_;
        // The near limit counts from the sphere's surface, in squares to avoid a root: radius 2
        // gives 10 + 2 = 12, compared as 144.
        if (glm::dot(away, away) > near * near && !frustum.intersectsSphere(b->centre_, b->radius_)) continue;
        b->seenNow_ = true;
        if (b->holding_) r.due.push_back(b);
    }
    // In the order the poses were handed in, so where two players pose one part the later
    // one's pose stands, as when both are written at once.
    std::sort(r.due.begin(), r.due.end(),
              [](const PoseBlender* a, const PoseBlender* b) { return a->order_ < b->order_; });
    for (PoseBlender* b : r.due) b->flush();
}

void PoseCulling::endViews() {
    for (PoseBlender* b : registry().models) {
        b->seen_ = b->seenNow_;
        b->seenNow_ = false;
        b->measured_ = false;
    }
}

unsigned long PoseCulling::nextOrder() { return ++registry().order; }

size_t PoseCulling::models() { return registry().models.size(); }

void PoseCulling::add(PoseBlender* b) {
    std::vector<PoseBlender*>& m = registry().models;
    b->slot_ = static_cast<int>(m.size());
    m.push_back(b);
}

void PoseCulling::remove(PoseBlender* b) {
    std::vector<PoseBlender*>& m = registry().models;
    const size_t slot = static_cast<size_t>(b->slot_);
    // The last entry fills the gap, so removal moves one pointer. When b is itself last these
    // writes change nothing, and its slot_ becomes -1 afterwards. b must be registered.
    m[slot] = m.back();
    m[slot]->slot_ = static_cast<int>(slot);
    m.pop_back();
    b->slot_ = -1;
}

}  // namespace eng
