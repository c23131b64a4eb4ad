// Animation state machine: states play clips of the object's clip set, transitions fire on
// bool and int parameters (assets/anims/controllers/<controller>.json, format in ClipSet.h).
// Each Update checks the transitions (one may fire), steps the states in scaled time × speed
// and poses the model, so a parameter set by a script's Update is seen this frame or the next
// depending on the order of the components.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;
struct AnimationState;

// Whether the model is posed while no camera sees it (the numbers are the scene files').
// CullUpdateTransforms: the states run on, but the parts' transforms are written only when a
// camera may see the model (see PoseCulling).
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1 };

class Animator : public Component {
public:
    std::string controller;
    std::string clipSet;  // clips used by the states; defaults to the controller's own
    float speed = 1;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    std::string currentState() const;
    // A controller state's playing side (weight in a cross-fade, time); null when unknown.
    const AnimationState* state(const std::string& name) const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(ClassBuilder<Animator>& c);

private:
    struct Impl;
    Impl& impl();
    std::shared_ptr<Impl> impl_;
};

}  // namespace eng
