// Owns and drives every tween of the game: the frame loop calls update() once per frame with the
// scaled frame time. Callbacks may add and stop tweens (their own included) while it runs.
#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace eng {

class TweenRunner {
public:
    TweenRunner() = default;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // Schedules a tween; its delay counts from the next update. A tween's first update adds no
    // time (it was added after that frame's time had passed), except for tweens added by a
    // callback during update(), which the next update advances normally. Either way a tween
    // starts at the frame time it was added plus its delay.
    template <class V>
    TweenId add(TweenSpec<V> tweenSpec) {
        return insert(std::make_unique<ValueTween<V>>(nextId_++, std::move(tweenSpec)));
    }

    // Advances every tween by `dt` seconds (negative counts as 0). A tween whose delay ends in
    // this update starts with the rest of `dt`. A nested call from a callback does nothing.
    void update(float dt);

    // Stopping never runs onComplete. Each returns how many tweens it stopped; a null owner or
    // target matches nothing.
    bool stop(TweenId id);
    int stopAll(const void* owner);
    int stop(const void* target, TweenKind kind);
    int stopTarget(const void* target);
    void clear();  // scene change: everything goes, no callbacks

    bool isActive(TweenId id) const;
    const Tween* find(TweenId id) const;  // null once stopped or completed
    int count() const;
    int count(const void* owner) const;
    int count(const void* target, TweenKind kind) const;

private:
    TweenId insert(std::unique_ptr<Tween> tween);
    template <class Match>
    int stopIf(Match match);
    void stopConflicting(const Tween& starting);
    void compact();

    std::vector<std::unique_ptr<Tween>> tweens_;
    TweenId nextId_ = 1;
    bool updating_ = false;
};

}  // namespace eng
