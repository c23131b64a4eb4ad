/*
 * Collects the touches of one step, sorts and thins them, then merges them with the list kept from
 * the step before to tell new pairs from continuing and lost ones. Calls go beginStep, any number
 * of touch, then endStep, which makes the current list the previous one. The forget methods cut
 * pairs out of both lists, so no exit follows for them.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace eng {

void ContactTracker::beginStep() { current_.clear(); }

void ContactTracker::touch(ShapeKey first, ShapeKey second, bool trigger, const glm::vec3& point,
                           const glm::vec3& normal, float distance) {
    Touch t{{first, second, trigger}, point, normal, distance};
    // Both orders must give the same key, or a pair seen as (1, 2) and then as (2, 1) would exit
    // and enter again; the normal is turned to match the swap.
    if (second < first) {
        std::swap(t.key.a, t.key.b);
        t.normal = -normal;
    }
    current_.push_back(t);
}

const std::vector<TrackedContact>& ContactTracker::endStep() {
    auto byKey = [](const Touch& x, const Touch& y) {
        // Ties on the key go by distance, so unique keeps the deepest: of -0.03 and 0.002 the
        // first survives.
        if (x.key != y.key) return x.key < y.key;
        return x.distance < y.distance;
    };
    std::sort(current_.begin(), current_.end(), byKey);
    current_.erase(
        std::unique(current_.begin(), current_.end(), [](const Touch& x, const Touch& y) { return x.key == y.key; }),
        current_.end());

    events_.clear();
    auto enter = [](bool trigger) { return trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter; };
    auto stay = [](bool trigger) { return trigger ? ContactKind::TriggerStay : ContactKind::CollisionStay; };
    auto exit = [](bool trigger) { return trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit; };
    size_t i = 0, j = 0;
    // With previous keys 1, 3 and current keys 3, 4 this merge gives exit 1, stay 3, enter 4.
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
            const Touch& t = previous_[i++];
            events_.push_back({exit(t.key.trigger), t.key, t.point, t.normal});
        } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
            const Touch& t = current_[j++];
            events_.push_back({enter(t.key.trigger), t.key, t.point, t.normal});
        } else {
            const Touch& t = current_[j++];
            ++i;
            events_.push_back({stay(t.key.trigger), t.key, t.point, t.normal});
        }
    }
    previous_.swap(current_);
    current_.clear();
    return events_;
}

template <class Pred>
void ContactTracker::forgetIf(Pred pred) {
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), pred), previous_.end());
    current_.erase(std::remove_if(current_.begin(), current_.end(), pred), current_.end());
}

void ContactTracker::forgetBody(BodyId body) {
    forgetIf([body](const Touch& t) { return t.key.a.body == body || t.key.b.body == body; });
}

void ContactTracker::forgetShape(ShapeKey shape) {
    forgetIf([shape](const Touch& t) { return t.key.a == shape || t.key.b == shape; });
}

}  // namespace eng
