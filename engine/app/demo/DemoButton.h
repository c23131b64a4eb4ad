// The engine demo's screen button: a tap plays a sound and counts in a text.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"

namespace eng {

template <class T>
class ClassBuilder;

class DemoButton : public Component {
public:
    Ref<GUIText> label;
    std::string sound = "Button";
    int presses = 0;

    void Update() override;
    void Press();
    static void Reflect(ClassBuilder<DemoButton>& c);
};

// Counts the demo's falling body entering its trigger and shows it in an immediate-mode label.
class DemoTrigger : public Component {
public:
    int entered = 0;
    std::string message = "Drop the crate!";

    void OnTriggerEnter(Collider* other) override;
    void OnGUI() override;
    static void Reflect(ClassBuilder<DemoTrigger>& c);
};

}  // namespace eng
