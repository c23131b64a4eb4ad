// A state machine description read from assets/anims/controllers/<name>.json (format in
// ClipSet.h): parameters with defaults, states over clips, and transitions with conditions.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AnimatorController {
    enum class ParamType { Bool, Int, Trigger };
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };

    struct Parameter {
        std::string name;
        ParamType type = ParamType::Bool;
        int initial = 0;  // bools and triggers as 0 / 1
    };
    struct State {
        std::string name;
        std::string clip;
        float speed = 1;
        int loop = -1;  // -1: as the clip's wrap; 0: hold the last pose; 1: loop
    };
    struct Condition {
        int param = 0;  // index into parameters
        Mode mode = Mode::If;
        int value = 0;
    };
    struct Transition {
        int from = -1;  // index into states; -1 = any state
        int to = 0;
        std::vector<Condition> conditions;
        float duration = 0.25f;
        float exitTime = -1;  // in plays of the state's clip; < 0 = none
    };

    std::string name;
    std::string clipSet;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int parameterIndex(const std::string& n) const;
    int stateIndex(const std::string& n) const;

    // Cached by name; null when the file cannot be read or is wrong (logged once, naming the
    // file, the state or transition and the field).
    static std::shared_ptr<const AnimatorController> load(const std::string& name);
    static std::string pathFor(const std::string& name);
    static std::shared_ptr<const AnimatorController> parse(const std::string& text, const std::string& source,
                                                           std::string& error);
    static void clearCache();
};

}  // namespace eng
