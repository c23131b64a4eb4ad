/*
 * Keeps named playback states and turns them into weighted clip samples. Starting calls set a
 * state's time, weight and fade target; advance then moves both by the frame's step and halts
 * states that have ended or faded out; apply passes what is left to the PoseBlender. Only enabled
 * states take part, so enabled, time and weight have to change together, which start and halt see
 * to.
 */
#include "engine/anim/ClipMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"

namespace eng {

AnimationState& ClipMixer::add(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
    AnimationState& s = states_[name];
    // An existing name is reset in place, so pointers to that map entry stay valid but its time,
    // weight and speed are lost.
    s = AnimationState{};
    s.name = name;
    s.length = clip ? clip->length : 0;
    s.clip = std::move(clip);
    return s;
}

AnimationState* ClipMixer::find(const std::string& name) {
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

const AnimationState* ClipMixer::find(const std::string& name) const {
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

void ClipMixer::start(AnimationState& s) {
    s.enabled = true;
    // Backward play begins at the end; from 0 a Once state would halt on its first step.
    s.time = s.speed < 0 ? s.length : 0;
}

void ClipMixer::halt(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.targetWeight = 0;
    s.fadeSpeed = 0;
}

bool ClipMixer::play(const std::string& name, bool restart) {
    AnimationState* target = find(name);
    if (!target) return false;
    for (auto& [n, s] : states_)
        if (&s != target) halt(s);
    if (!target->enabled || restart) start(*target);
    // Set even when the state was already playing, since it may be partway through a fade.
    target->weight = target->targetWeight = 1;
    target->fadeSpeed = 0;
    return true;
}

bool ClipMixer::crossFade(const std::string& name, float fadeLength, bool restart) {
    if (fadeLength <= 0) return play(name, restart);
    AnimationState* target = find(name);
    if (!target) return false;
    // A state still fading out keeps its time and weight, so fading back to it continues from
    // there without a jump.
    if (!target->enabled) {
        start(*target);
        target->weight = 0;
    } else if (restart) {
        start(*target);
    }
    // A rate, not a duration: a 0.25 s fade gives 4 per second, so a state at weight 0.5 is gone
    // after 0.125 s.
    const float speed = 1 / fadeLength;
    target->targetWeight = 1;
    target->fadeSpeed = speed;
    for (auto& [n, s] : states_)
        if (&s != target && s.enabled) {
            s.targetWeight = 0;
            s.fadeSpeed = speed;
        }
    return true;
}

void ClipMixer::stop() {
    for (auto& [n, s] : states_) halt(s);
}

WrapMode ClipMixer::wrapOf(const AnimationState& s, WrapMode playerWrap) {
    return resolveWrap(s.wrapMode, playerWrap, s.clip ? s.clip->wrap : WrapMode::Default);
}

float ClipMixer::clipTime(const AnimationState& s, WrapMode playerWrap) {
    const float t = std::clamp(s.time, 0.0f, 2 * s.length);
    // With length 1, a state time of 1.5 shows the clip at 0.5, on the way back.
    if (wrapOf(s, playerWrap) == WrapMode::PingPong && t > s.length) return 2 * s.length - t;
    return std::min(t, s.length);
}

void ClipMixer::advance(float dt, WrapMode playerWrap) {
    for (auto& [n, s] : states_) {
        if (!s.enabled) continue;

        if (s.weight != s.targetWeight) {
            const float step = s.fadeSpeed * dt;
            s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + step)
                                                 : std::max(s.targetWeight, s.weight - step);
            // Only a finished fade-out halts here; a state fading in has a target above 0.
            if (s.weight <= 0 && s.targetWeight <= 0) {
                halt(s);
                continue;
            }
        }

        const float L = s.length;
        s.time += dt * s.speed;
        switch (wrapOf(s, playerWrap)) {
            case WrapMode::Loop:
                // floor also wraps backward play: length 2 and time -0.5 give 1.5. A zero length
                // would divide by zero, hence the test.
                s.time = L > 0 ? s.time - L * std::floor(s.time / L) : 0;
                break;
            case WrapMode::PingPong:
                s.time = L > 0 ? s.time - 2 * L * std::floor(s.time / (2 * L)) : 0;
                break;
            case WrapMode::ClampForever:
                s.time = std::clamp(s.time, 0.0f, L);
                break;
            default:  // Once
                // Halting clears the weight, so the state gives no sample in the next apply.
                if ((s.speed > 0 && s.time >= L) || (s.speed < 0 && s.time <= 0)) halt(s);
                break;
        }
    }
}

void ClipMixer::apply(PoseBlender& pose, WrapMode playerWrap) {
    samples_.clear();
    for (const auto& [n, s] : states_)
        if (s.enabled && s.weight > 0 && s.clip) samples_.push_back({s.clip.get(), clipTime(s, playerWrap), s.weight});
    // Handed over even when empty, which lets the blender return posed parts to rest.
    pose.present(samples_);
}

bool ClipMixer::anyPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& e) { return e.second.enabled; });
}

const AnimationState* ClipMixer::strongest() const {
    const AnimationState* best = nullptr;
    // On equal weights the first name in map order wins.
    for (const auto& [n, s] : states_)
        if (s.enabled && (!best || s.weight > best->weight)) best = &s;
    return best;
}

}  // namespace eng
