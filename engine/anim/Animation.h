// Legacy clip player: named clips (procedural poses of the model's child parts), played,
// cross-faded over a time, each with its own speed (negative plays backwards) and wrap mode.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;
struct AnimationClip;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationState {
    std::string name;
    float speed = 1;
    float time = 0;
    float weight = 0;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;
    float length = 0;
    std::shared_ptr<const AnimationClip> clip;
};

class Animation : public Component {
public:
    std::string clipSet;                  // assets/anims/<clipSet>.json
    std::string clip;                     // default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    bool Play();                          // the default clip
    bool Play(const std::string& name);
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;
    // Null when the clip set has no such clip.
    AnimationState* state(const std::string& name);
    std::string current() const;          // the clip with the largest weight

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    static void Reflect(ClassBuilder<Animation>& c);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace eng
