/*
 * Registers the engine's component classes under the names that data refers to them by: the types
 * in scene files and the --set settings are looked up in the registry as these strings. Renaming
 * one here therefore breaks the files and commands that still use the old name.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/app/AppRunner.h"
#include "engine/app/Application.h"
#include "engine/app/demo/DemoButton.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/GUITexture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/VirtualJoystick.h"

namespace eng {

void AppRunner::registerEngineComponents() {
    registerRenderComponents();
    registerComponent<Animation>("Animation");
    registerComponent<Animator>("Animator");
    registerComponent<GUITexture>("GUITexture");
    registerComponent<GUIText>("GUIText");
    registerComponent<VirtualJoystick>("VirtualJoystick");
    registerComponent<Canvas>("Canvas");
    registerComponent<UIElement>("UIElement");
    registerComponent<UIImage>("UIImage");
    registerComponent<UIText>("UIText");
    registerComponent<UIButton>("UIButton");
    registerComponent<Rigidbody>("Rigidbody");
    registerComponent<Collider>("Collider");
    registerComponent<BoxCollider>("BoxCollider");
    registerComponent<SphereCollider>("SphereCollider");
    registerComponent<CapsuleCollider>("CapsuleCollider");
    registerComponent<DemoButton>("DemoButton");
    registerComponent<DemoTrigger>("DemoTrigger");
    // The comma expression turns the addReset call into an initializer for a static, which runs
    // once per process. Calling this function again adds no second callback, as a plain statement
    // would.
    static const bool pauseReset = (Registry::instance().addReset([] { Application::resetPause(); }), true);
    (void)pauseReset;
}

}  // namespace eng
