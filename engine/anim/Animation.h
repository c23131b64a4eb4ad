// Legacy clip player: named clips (procedural poses of the model's child parts), played,
// cross-faded over a time, each with its own speed (negative plays backwards) and wrap mode.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/WrapMode.h"
#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;
struct AnimationClip;

struct AnimationState {
    std::string name;
    float speed = 1;
    float time = 0;  // seconds into the clip: Loop keeps it in 0..length, PingPong in 0..2 × length
    float weight = 0;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;
    float length = 0;
    std::shared_ptr<const AnimationClip> clip;
    // Cross-fades move `weight` towards `targetWeight` by `fadeSpeed` per second.
    float targetWeight = 0;
    float fadeSpeed = 0;
};

// Whether the model is posed while no camera sees it (the numbers are the scene files').
// BasedOnRenderers: the clips run on, but the parts' transforms are written only when a camera
// may see the model (see PoseCulling).
enum class AnimationCullingType { AlwaysAnimate = 0, BasedOnRenderers = 1 };

// Play on a clip that is already playing lets it run on (as calling it every frame expects);
// a stopped clip starts from its beginning, or from its end when its speed is negative.
// Time runs in scaled game time, so time scale 0 freezes clips and fades alike.
class Animation : public Component {
public:
    std::string clipSet;  // assets/anims/<clipSet>.json
    std::string clip;     // default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;  // for states left at Default; Default keeps each clip's
    AnimationCullingType cullingType = AnimationCullingType::AlwaysAnimate;

    bool Play();  // the default clip
    bool Play(const std::string& name);
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    bool IsPlaying(const std::string& name) const;
    bool IsPlaying() const;  // any clip
    // Null when the clip set has no such clip.
    AnimationState* state(const std::string& name);
    std::string current() const;  // the clip with the largest weight

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    static void Reflect(ClassBuilder<Animation>& c);

private:
    struct Impl;
    Impl& impl();
    // Name-callable forms ("Play" with an optional clip name, "CrossFade" over 0.3 s).
    void playNamed(const std::string& name);
    void crossFadeNamed(const std::string& name);

    std::shared_ptr<Impl> impl_;
};

}  // namespace eng
