// Animation state machine: states play clips of the object's clip set, transitions fire on
// bool and int parameters (assets/anims/controllers/<controller>.json).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;

class Animator : public Component {
public:
    std::string controller;
    std::string clipSet;   // clips used by the states; defaults to the controller's own
    float speed = 1;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    std::string currentState() const;

    void Awake() override;
    void Update() override;
    static void Reflect(ClassBuilder<Animator>& c);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace eng
