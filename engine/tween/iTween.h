// Tweens of scene objects driven by named arguments, as the game's screens use them: move,
// scale and value tweens with time, delay, ease and loop, whose per-update and completion
// callbacks are method names sent as messages to an object (the tweened one by default).
// They run in scaled game time and stop when their object is destroyed.
#pragma once
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Tween.h"

namespace eng {

class GameObject;
class TweenRunner;

struct TweenArgs {
    std::optional<glm::vec3> position;  // MoveTo target
    std::optional<glm::vec3> scale;     // ScaleTo target
    std::optional<glm::vec3> amount;    // MoveBy / ScaleAdd offset
    std::optional<float> x, y, z;       // single-axis targets (the other axes keep theirs)
    float from = 0, to = 0;             // ValueTo
    float time = 1;
    float delay = 0;
    EaseType easetype = EaseType::easeOutExpo;
    LoopType looptype = LoopType::none;
    bool islocal = false;  // move in local space
    std::string onupdate;  // method(float) for ValueTo, method() otherwise
    GameObject* onupdatetarget = nullptr;
    std::string oncomplete;
    GameObject* oncompletetarget = nullptr;
    nlohmann::json oncompleteparams;
};

class iTween {
public:
    static TweenId MoveTo(GameObject* target, const TweenArgs& args);
    static TweenId MoveBy(GameObject* target, const TweenArgs& args);
    static TweenId ScaleTo(GameObject* target, const TweenArgs& args);
    static TweenId ScaleAdd(GameObject* target, const TweenArgs& args);
    static TweenId ValueTo(GameObject* target, const TweenArgs& args);
    static void Stop(GameObject* target);
    static int Count(GameObject* target);

    static TweenRunner& runner();
    // Installs the runner into the frame loop (after delayed calls and routines).
    static void install();
};

}  // namespace eng
