// Turns the set of touching shape pairs seen after each step into enter, stay and exit
// events, in a fixed order (by pair key) so the same inputs give the same callbacks.
#pragma once
#include <compare>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace eng {

struct ShapeKey {
    BodyId body = kNoBody;
    std::uint32_t shape = 0;  // the world's stable shape id, not the index in the body
    auto operator<=>(const ShapeKey&) const = default;
};

struct PairKey {
    ShapeKey a, b;  // a < b
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

struct TrackedContact {
    ContactKind kind = ContactKind::CollisionEnter;
    PairKey key;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // from b towards a
};

class ContactTracker {
public:
    void beginStep();
    // Either order of the two shapes; the normal points from `second` towards `first`. A
    // pair seen several times in one step keeps its deepest point.
    void touch(ShapeKey first, ShapeKey second, bool trigger, const glm::vec3& point, const glm::vec3& normal,
               float distance);
    const std::vector<TrackedContact>& endStep();

    // Drops pairs silently, for shapes that are gone: their owners must not hear of them.
    void forgetBody(BodyId body);
    void forgetShape(ShapeKey shape);
    size_t pairCount() const { return previous_.size(); }

private:
    struct Touch {
        PairKey key;
        glm::vec3 point;
        glm::vec3 normal;
        float distance;
    };
    template <class Pred>
    void forgetIf(Pred pred);

    std::vector<Touch> previous_;
    std::vector<Touch> current_;
    std::vector<TrackedContact> events_;
};

}  // namespace eng
