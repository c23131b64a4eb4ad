// The playing side shared by Animation and Animator: a set of named states over clips, each
// with its time, speed, wrap mode and weight; plays, cross-fades, steps time and weights,
// and hands the weighted poses to a PoseBlender.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/PoseBlender.h"

namespace eng {

class ClipMixer {
public:
    AnimationState& add(const std::string& name, std::shared_ptr<const AnimationClip> clip);
    void clear() { states_.clear(); }
    AnimationState* find(const std::string& name);
    const AnimationState* find(const std::string& name) const;
    const std::map<std::string, AnimationState>& states() const { return states_; }

    // At full weight at once, every other state stopped. A state that is already playing keeps
    // its time unless `restart`. False for an unknown name.
    bool play(const std::string& name, bool restart = false);
    // The state's weight rises to 1 and every other state's falls to 0, each by 1/fadeLength per
    // second of stepped time, so calling it again every frame does not slow the fade.
    bool crossFade(const std::string& name, float fadeLength, bool restart = false);
    void stop();

    // Moves times by dt × speed and weights towards their targets; states that ran past a
    // Once end, or faded out, stop. `playerWrap` stands in for states whose own wrap is Default.
    void advance(float dt, WrapMode playerWrap);
    // Hands the weighted poses to `pose` (which may hold them while no camera sees the model).
    void apply(PoseBlender& pose, WrapMode playerWrap);

    bool anyPlaying() const;
    const AnimationState* strongest() const;  // the enabled state with the largest weight

    static WrapMode wrapOf(const AnimationState& s, WrapMode playerWrap);
    // The clip time shown for the state's time (PingPong runs the second half backwards).
    static float clipTime(const AnimationState& s, WrapMode playerWrap);

private:
    void start(AnimationState& s);
    static void halt(AnimationState& s);

    std::map<std::string, AnimationState> states_;
    std::vector<PoseBlender::Sample> samples_;  // scratch
};

}  // namespace eng
