// Update order and re-entrancy: tweens are kept in creation order; a stopped tween is only marked
// and leaves the list after the pass, so callbacks never pull an element out from under the loop.
#include "engine/tween/TweenRunner.h"

#include <algorithm>

namespace eng {
TweenId TweenRunner::insert(std::unique_ptr<Tween> tween) {
    // Set only for tweens added outside update(). One added by a callback is already kept out of
    // the running pass by the count taken at its start.
    tween->skipNextDelta_ = !updating_;
    const TweenId id = tween->id();
    tweens_.push_back(std::move(tween));
    return id;
}

void TweenRunner::update(float dt) {
    if (updating_) return;
    updating_ = true;
    const double step = dt > 0 ? dt : 0;
    // Tweens added by callbacks in this pass wait for the next update.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A callback that adds a tween may reallocate the vector, but the Tween itself stays where
        // it is, so this pointer remains good. Removal is held back until the pass ends.
        Tween* tw = tweens_[i].get();
        if (!tw->alive_) continue;
        double left = tw->skipNextDelta_ ? 0 : step;
        tw->skipNextDelta_ = false;
        if (!tw->started_) {
            tw->delayLeft_ -= left;
            if (tw->delayLeft_ > Tween::kTimeSlack) continue;
            // The overrun of the delay becomes the first slice of run time: 0.1 s left and a step
            // of 0.25 s start the tween with 0.15 s elapsed.
            left = tw->delayLeft_ < 0 ? -tw->delayLeft_ : 0;
            tw->delayLeft_ = 0;
            // Must come before begin(), so that the older tween is already out when the start
            // value is read and onStart runs.
            if (tw->replaceRunning_) stopConflicting(*tw);
            tw->started_ = true;
            tw->begin();
            // onStart may have stopped this very tween; it then gets no update.
            if (!tw->alive_) continue;
        }
        tw->elapsed_ += left;
        bool finished = false;
        const float p = tw->progress(finished);
        tw->apply(p);
        // onUpdate may stop the tween in its last step, and a stopped tween must not run
        // onComplete.
        if (finished && tw->alive_) {
            // Cleared before the callback, so onComplete already sees the tween as inactive and
            // can schedule a successor.
            tw->alive_ = false;
            tw->finish();
        }
    }
    // Must be reset first, because compact() does nothing while the flag is set.
    updating_ = false;
    compact();
}

// Only marks, since it runs inside the pass. Tweens still waiting for their delay are spared and
// take over in turn when they start.
void TweenRunner::stopConflicting(const Tween& starting) {
    if (!starting.target_) return;
    for (auto& tw : tweens_)
        if (tw.get() != &starting && tw->alive_ && tw->started_ && tw->target_ == starting.target_ &&
            tw->kind_ == starting.kind_)
            tw->alive_ = false;
}

// Skips tweens that are already marked, so none is counted twice. Called from a callback, it
// leaves the erasing to the end of update().
template <class Match>
int TweenRunner::stopIf(Match match) {
    int stopped = 0;
    for (auto& tw : tweens_)
        if (tw->alive_ && match(*tw)) {
            tw->alive_ = false;
            ++stopped;
        }
    compact();
    return stopped;
}

bool TweenRunner::stop(TweenId id) {
    return stopIf([id](const Tween& tw) { return tw.id_ == id; }) > 0;
}

int TweenRunner::stopAll(const void* owner) {
    if (!owner) return 0;
    return stopIf([owner](const Tween& tw) { return tw.owner_ == owner; });
}

int TweenRunner::stop(const void* target, TweenKind kind) {
    if (!target) return 0;
    return stopIf([=](const Tween& tw) { return tw.target_ == target && tw.kind_ == kind; });
}

int TweenRunner::stopTarget(const void* target) {
    if (!target) return 0;
    return stopIf([target](const Tween& tw) { return tw.target_ == target; });
}

// A callback may clear and then add: the new tweens survive, as only those present now are marked.
void TweenRunner::clear() {
    stopIf([](const Tween&) { return true; });
}

void TweenRunner::compact() {
    if (updating_) return;
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& tw) { return !tw->alive_; });
}

// Stopped tweens can stay in the list until a pass ends, hence the alive_ test. The list owns the
// result, so the pointer must not be kept beyond the tween's removal.
const Tween* TweenRunner::find(TweenId id) const {
    for (const auto& tw : tweens_)
        if (tw->id_ == id && tw->alive_) return tw.get();
    return nullptr;
}

bool TweenRunner::isActive(TweenId id) const { return find(id) != nullptr; }

int TweenRunner::count() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tw) { return tw->alive_; }));
}

// Tweens still in their delay count too; a null owner gives 0 even if tweens without an owner
// exist.
int TweenRunner::count(const void* owner) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [owner](const auto& tw) {
        return tw->alive_ && owner && tw->owner_ == owner;
    }));
}

int TweenRunner::count(const void* target, TweenKind kind) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [=](const auto& tw) {
        return tw->alive_ && target && tw->target_ == target && tw->kind_ == kind;
    }));
}

}  // namespace eng
