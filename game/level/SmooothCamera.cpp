/*
 * Start switches on the model whose name matches the front-end choice, with Croc1 for an empty
 * one. LateUpdate then closes part of the gap to the target's heading and height each frame, and
 * places the camera from the two damped values.
 */
#include "game/level/SmooothCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Angles.h"
#include "engine/reflect/Registry.h"
#include "game/progress/FrontEndChoices.h"

using namespace eng;

// The remainder lies between -360 and 360, so one correction is enough. From 350 to 10 the delta
// is -340, which becomes 20, and half way gives 360: the result is not wrapped.
float SmooothCamera::LerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

void SmooothCamera::Start() {
    selectedCroc = FrontEndChoices::SelectedCroc.empty() ? "Croc1" : FrontEndChoices::SelectedCroc;
    const Ref<GameObject>* models[] = {&croc1, &croc2, &croc3, &croc4, &croc5};
    for (int i = 0; i < 5; ++i)
        if (selectedCroc == "Croc" + std::to_string(i + 1) && *models[i]) (*models[i])->SetActive(true);
}

void SmooothCamera::LateUpdate() {
    if (!target)
        if (GameObject* look = World::current().find("CamLookAt")) target = look;
    if (!target) return;

    Transform& cam = *transform();
    const Transform& t = target->transform();
    const float wantedAngle = t.eulerAngles().y;
    const float wantedHeight = t.position().y + height;

    const float angle = LerpAngle(cam.eulerAngles().y, wantedAngle, rotationDamping * Time::deltaTime);
    const float y =
        cam.position().y + (wantedHeight - cam.position().y) * std::clamp(heightDamping * Time::deltaTime, 0.0f, 1.0f);

    // Steps back from the target along the damped heading, then replaces the height with its own
    // damped value, so turning and climbing lag independently.
    glm::vec3 p = t.position() - quatFromEuler({0, angle, 0}) * kForward * distance;
    p.y = y;
    cam.setPosition(p);
    cam.lookAt(t.position());
}

void SmooothCamera::Reflect(ClassBuilder<SmooothCamera>& c) {
    c.field("croc1", &SmooothCamera::croc1);
    c.field("croc2", &SmooothCamera::croc2);
    c.field("croc3", &SmooothCamera::croc3);
    c.field("croc4", &SmooothCamera::croc4);
    c.field("croc5", &SmooothCamera::croc5);
    c.field("selectedCroc", &SmooothCamera::selectedCroc);
    c.field("target", &SmooothCamera::target);
    c.field("distance", &SmooothCamera::distance);
    c.field("height", &SmooothCamera::height);
    c.field("heightDamping", &SmooothCamera::heightDamping);
    c.field("rotationDamping", &SmooothCamera::rotationDamping);
}
