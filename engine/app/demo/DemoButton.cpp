/*
 * Two demo components: one turns a tap on its own picture into a press that plays a sound,
 * rewrites a label and logs the count; the other counts colliders entering its trigger and draws
 * the latest message in the GUI pass.
 */
#include "engine/app/demo/DemoButton.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GuiLayout.h"

namespace eng {

void DemoButton::Update() {
    if (tappedShown(GetComponent<GUITexture>())) Press();
}

void DemoButton::Press() {
    ++presses;
    Audio::playOneShot(sound, transform()->position());
    // The label may be unset; the press still counts and sounds. The first press reads "Pressed 1
    // time", the second "Pressed 2 times".
    if (GUIText* t = label.get()) t->text = "Pressed " + std::to_string(presses) + (presses == 1 ? " time" : " times");
    Log::info("demo: button pressed " + std::to_string(presses));
}

void DemoButton::Reflect(ClassBuilder<DemoButton>& c) {
    c.field("label", &DemoButton::label);
    c.field("sound", &DemoButton::sound);
    c.field("presses", &DemoButton::presses);
    c.method("Press", &DemoButton::Press);
}

void DemoTrigger::OnTriggerEnter(Collider* other) {
    ++entered;
    message = "Crate in the zone: " + std::to_string(entered);
    // A null collider is still counted, and logged as "?".
    Log::info("demo: trigger entered by " + (other ? other->gameObject()->name : std::string("?")));
}

void DemoTrigger::OnGUI() { GUI::Label(GuiRect{20, 20, 600, 40}, message); }

void DemoTrigger::Reflect(ClassBuilder<DemoTrigger>& c) {
    c.field("entered", &DemoTrigger::entered);
    c.field("message", &DemoTrigger::message);
}

}  // namespace eng
