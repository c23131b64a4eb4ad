/*
 * Keeps a sorted vector of member components that is repaired lazily. place() only sets bits and
 * queues newcomers; settle(), run by items(), then drops the departed and merges the arrivals in,
 * so many changes cost one pass. The list owns one bit in each component's masks: listed_ means a
 * member now, held_ means one of the two vectors still contains its pointer.
 */
#include "engine/core/ComponentList.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace eng {

namespace {

// The chain from the root down to `o` (the root first); `chain` is reused between calls.
void chainOf(const GameObject* o, std::vector<const GameObject*>& chain) {
    chain.clear();
    for (; o; o = o->parent()) chain.push_back(o);
    std::reverse(chain.begin(), chain.end());
}

}  // namespace

bool ComponentList::hierarchyBefore(const GameObject* a, const GameObject* b) {
    if (a == b) return false;
    // Kept between calls so that the many comparisons of one sort reuse the same memory.
    thread_local std::vector<const GameObject*> ca, cb;
    chainOf(a, ca);
    chainOf(b, cb);
    // Finds the depth where the chains part: for R, A, B against R, C it stops at 1, and the
    // sibling order of A and C decides.
    size_t i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    if (i == ca.size()) return true;                       // a holds b
    if (i == cb.size()) return false;                      // b holds a
    if (i == 0) return ca[0]->serial() < cb[0]->serial();  // roots: as created
    return ca[i]->transform().siblingOrder() < cb[i]->transform().siblingOrder();
}

bool ComponentList::before(const Component* a, const Component* b) const {
    const GameObject* oa = a->gameObject();
    const GameObject* ob = b->gameObject();
    if (oa == ob) return a->serial_ < b->serial_;
    if (rules_.order == Order::Creation) return oa->serial() < ob->serial();
    return hierarchyBefore(oa, ob);
}

bool ComponentList::wants(const Component& c) const {
    const GameObject* o = c.owner_;
    return !c.destroyed_ && o && !o->destroyed() && o->activeInHierarchy() && (rules_.takesDisabled || c.enabled_) &&
           (!rules_.needsAwake || c.awoken_);
}

void ComponentList::place(Component* c, bool in) {
    const unsigned bit = 1u << bit_;
    if (in) {
        c->listed_ |= bit;
        // A component that left and returned before settle() still has its held bit, so it is not
        // queued a second time.
        if (!(c->held_ & bit)) {
            c->held_ |= bit;
            arrivals_.push_back(c);
        }
    } else {
        c->listed_ &= ~bit;
    }
    unsettled_ = true;
}

void ComponentList::settle() {
    if (!unsettled_) return;
    unsettled_ = false;
    const unsigned bit = 1u << bit_;
    // Clears the held bit as it drops a component, so that a later place() queues it again.
    auto gone = [bit](Component* c) {
        if (c->listed_ & bit) return false;
        c->held_ &= ~bit;
        return true;
    };
    items_.erase(std::remove_if(items_.begin(), items_.end(), gone), items_.end());
    arrivals_.erase(std::remove_if(arrivals_.begin(), arrivals_.end(), gone), arrivals_.end());
    if (arrivals_.empty()) return;
    auto less = [this](const Component* a, const Component* b) { return before(a, b); };
    std::sort(arrivals_.begin(), arrivals_.end(), less);
    // Both halves are sorted by now, since remove_if keeps the order of what stays: serials 1, 4,
    // 7 and 2, 5 give middle 3 and merge to 1, 2, 4, 5, 7.
    const size_t middle = items_.size();
    items_.insert(items_.end(), arrivals_.begin(), arrivals_.end());
    arrivals_.clear();
    std::inplace_merge(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(middle), items_.end(), less);
}

const std::vector<Component*>& ComponentList::items() {
    settle();
    return items_;
}

}  // namespace eng
