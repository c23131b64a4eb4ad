/*
 * Measures the frame rate over fixed intervals and turns on-screen sliders into light and water
 * settings. Start takes the light's colour as the sliders' first value; from then on Update writes
 * the stored colour back each frame, so a colour set on the light elsewhere does not last. OnGUI
 * edits the stored values, and the next Update carries the two intensities to the water material.
 * Opacity and the mirror switch go straight to the mirror, which applies them in its own
 * LateUpdate.
 */
#include "effects/FrameCount.h"

#include <cstdio>
#include <string>

#include "effects/MirrorReflection.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/GUI.h"

using namespace eng;

void FrameCount::Awake() {
    if (!mirrorReflection) mirrorReflection = World::current().findObjectOfType<MirrorReflection>();
}

void FrameCount::Start() {
    if (Light* light = directLight.get()) lightColour_ = light->color;
    sinceMeasure_ = 0;
    framesSinceMeasure_ = 0;
}

MeshRenderer* FrameCount::water() const {
    // The explicit renderer wins over the mirror's; with neither the result is null and Update
    // leaves the material alone.
    if (MeshRenderer* r = oceanMat.get()) return r;
    MirrorReflection* mirror = mirrorReflection.get();
    return mirror ? mirror->oceanMaterial.get() : nullptr;
}

void FrameCount::Update() {
    ++framesSinceMeasure_;
    sinceMeasure_ += Time::deltaTime;
    // With an interval of 1, 60 frames adding up to 1.01 seconds give a rate of 60, and the extra
    // 0.01 carries into the next interval. The test for a positive interval also guards the
    // division.
    if (intevalTime > 0 && sinceMeasure_ >= intevalTime) {
        rate_ = static_cast<float>(framesSinceMeasure_) / intevalTime;
        framesSinceMeasure_ = 0;
        sinceMeasure_ -= intevalTime;
    }
    if (Light* light = directLight.get()) light->color = lightColour_;
    if (MeshRenderer* r = water()) {
        r->material().floats["_ReflectionIntensity"] = reflectionIntensity;
        r->material().floats["_ShoreLineIntensity"] = shoreLineIntensity;
    }
}

void FrameCount::OnGUI() {
    const float x = 10, width = 200, bar = 16, caption = 22;
    float y = 10;
    // A copy of the skin's style, so the larger font stays with this one label.
    GUIStyle big = GUI::skin()->label;
    big.fontSize = 25;
    big.textColor = {1, 1, 1, 1};
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", rate_);
    GUI::Label({x, y, 400, 32}, std::string("frame:") + rate, big);
    y += 36;
    GUI::Label({x, y, 600, caption}, "press w,s,a,d to move.");
    y += caption;
    GUI::Label({x, y, 600, caption}, "press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.");
    y += caption + 6;

    // Holds y by reference: each call moves the layout down by 44, which is 22 for the caption, 16
    // for the bar and 6 for the gap.
    auto slider = [&](const char* text, float value, float size, float left, float right) {
        GUI::Label({x, y, 400, caption}, text);
        y += caption;
        value = GUI::HorizontalScrollbar({x, y, width, bar}, value, size, left, right);
        y += bar + 6;
        return value;
    };
    lightColour_.r = slider("light red", lightColour_.r, 0.1f, 0, 1);
    lightColour_.g = slider("light green", lightColour_.g, 0.1f, 0, 1);
    lightColour_.b = slider("light blue", lightColour_.b, 0.1f, 0, 1);
    shoreLineIntensity = slider("Shore line intensity:", shoreLineIntensity, 0.2f, 0, 5);
    alpha = slider("alpha:", alpha, 0.1f, 0, 1);
    if (MirrorReflection* mirror = mirrorReflection.get()) {
        mirror->enableMirrorReflection =
            GUI::Toggle({x, y, width, caption}, mirror->enableMirrorReflection, "Mirror reflection");
        y += caption + 6;
        if (mirror->enableMirrorReflection)
            reflectionIntensity = slider("Reflection intensity:", reflectionIntensity, 0.1f, 0, 1);
        // Handed over outside the switch's test, so opacity still follows the slider while the
        // mirror is off.
        mirror->alpha = alpha;
    }
}

void FrameCount::Reflect(ClassBuilder<FrameCount>& c) {
    c.field("directLight", &FrameCount::directLight);
    c.field("mirrorReflection", &FrameCount::mirrorReflection);
    c.field("oceanMat", &FrameCount::oceanMat);
    c.field("intevalTime", &FrameCount::intevalTime);
    c.field("reflectionIntensity", &FrameCount::reflectionIntensity);
    c.field("shoreLineIntensity", &FrameCount::shoreLineIntensity);
    c.field("alpha", &FrameCount::alpha);
}
