// Marks the still scenery of a menu screen (the town behind the main menu, the showroom round
// the turntable): its meshes are drawn into a picture that is shown again, frame after frame,
// until the view or the scenery changes, at a share of the screen's resolution. What moves in
// front of it (a dinosaur, a turntable) is drawn live over that picture, against its depth.
#pragma once

#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;

class Backdrop : public Component {
public:
    // Share of the screen's width and height the picture is drawn at (0.25 .. 1).
    float resolution = 0.5f;
    // How far the camera may drift (metres, or radians of turn) before the picture is drawn
    // again; a camera easing to a stop keeps the last picture once it moves less than this.
    float tolerance = 0.02f;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(ClassBuilder<Backdrop>& c);
};

}  // namespace eng
