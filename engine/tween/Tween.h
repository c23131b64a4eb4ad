// One tween: a float or vector value carried from a start value to an end value over `time`
// seconds after `delay` seconds, shaped by an ease curve and repeated by a loop mode. Tweens know
// nothing of scene objects: they read their start through a getter and hand every new value to a
// callback, so moving, scaling or fading an object is the caller's part. TweenRunner drives them.
#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace eng {

using TweenId = std::uint64_t;  // 0 is never a tween

// What a tween animates on its target; tweens of one kind on one target may replace each other.
// Callers may add their own kinds by casting other numbers.
enum class TweenKind : int { value, move, scale, rotate, color };

template <class V>
struct TweenSpec {
    // Read once, when the tween actually starts (after its delay): elements move between the
    // moment a motion is scheduled and the moment it begins. Without a getter the start is V{}.
    std::function<V()> from;
    V to{};
    bool relative = false;  // `to` is an offset from the start value ("add", "move by")
    float time = 1;         // seconds of one run; 0 or less jumps to the end
    float delay = 0;        // seconds before the start
    EaseType ease = EaseType::easeOutExpo;
    LoopType loop = LoopType::none;

    std::function<void()> onStart;           // after the delay, once
    std::function<void(const V&)> onUpdate;  // every update from the start on, eased value
    std::function<void()> onComplete;        // once, LoopType::none only, after the last update

    const void* owner = nullptr;   // stopAll(owner) stops every tween of this owner
    const void* target = nullptr;  // with `kind`, names what the tween drives
    TweenKind kind = TweenKind::value;
    // When this tween starts, stop the already started tweens of the same target and kind, as a
    // second "move to" on an element takes over from the first.
    bool replaceRunning = false;
};

class Tween {
public:
    virtual ~Tween() = default;

    TweenId id() const { return id_; }
    const void* owner() const { return owner_; }
    const void* target() const { return target_; }
    TweenKind kind() const { return kind_; }
    float time() const { return time_; }
    float delay() const { return delay_; }
    EaseType easeType() const { return ease_; }
    LoopType loopType() const { return loop_; }
    bool started() const { return started_; }
    bool active() const { return alive_; }       // neither stopped nor completed
    double elapsed() const { return elapsed_; }  // seconds run since the start

protected:
    struct Setup {
        TweenId id;
        const void* owner;
        const void* target;
        TweenKind kind;
        float time;
        float delay;
        EaseType ease;
        LoopType loop;
        bool replaceRunning;
    };
    explicit Tween(const Setup& setup);

    virtual void begin() = 0;                  // capture the start value, run onStart
    virtual void apply(float progress01) = 0;  // progress before easing, after looping
    virtual void finish() = 0;                 // run onComplete

private:
    friend class TweenRunner;

    // Frame times summed in floating point land a hair short of round totals; a motion of 1.9 s
    // stepped at 1/60 s must still end in its 114th frame, not one frame late.
    static constexpr double kTimeSlack = 1e-5;

    float progress(bool& finished) const;

    TweenId id_;
    const void* owner_;
    const void* target_;
    TweenKind kind_;
    float time_;
    float delay_;
    double delayLeft_;
    EaseType ease_;
    LoopType loop_;
    bool replaceRunning_;
    bool started_ = false;
    bool alive_ = true;
    bool skipNextDelta_ = false;
    double elapsed_ = 0;
};

// Eased blend of two values, with the meaning of ease() for each component.
template <class V>
V easeValue(EaseType type, const V& start, const V& end, float t01) {
    const float u = easeUnit(type, t01);
    if (type == EaseType::punch) return start + (end - start) * u;
    return start * (1 - u) + end * u;
}

template <class V>
class ValueTween final : public Tween {
public:
    ValueTween(TweenId id, TweenSpec<V> tweenSpec)
        : Tween(Setup{id, tweenSpec.owner, tweenSpec.target, tweenSpec.kind, tweenSpec.time, tweenSpec.delay,
                      tweenSpec.ease, tweenSpec.loop, tweenSpec.replaceRunning}),
          spec_(std::move(tweenSpec)) {}

    const V& startValue() const { return start_; }  // valid once started
    const V& endValue() const { return end_; }
    const V& value() const { return value_; }  // last value handed to onUpdate

private:
    void begin() override {
        start_ = spec_.from ? spec_.from() : V{};
        end_ = spec_.relative ? start_ + spec_.to : spec_.to;
        value_ = start_;
        if (spec_.onStart) spec_.onStart();
    }
    void apply(float progress01) override {
        value_ = easeValue(easeType(), start_, end_, progress01);
        if (spec_.onUpdate) spec_.onUpdate(value_);
    }
    void finish() override {
        if (spec_.onComplete) spec_.onComplete();
    }

    TweenSpec<V> spec_;
    V start_{};
    V end_{};
    V value_{};
};

}  // namespace eng
