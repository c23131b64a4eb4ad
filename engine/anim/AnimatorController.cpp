/*
 * Builds animator controllers from JSON and keeps them in a cache shared by all callers. load()
 * finds the file and goes through the cache, while parse() takes text directly; both use build(),
 * which reads parameters, then states, then transitions. That order matters because transitions
 * name parameters and states, and these names are turned into indices as they are read. The
 * readers throw on the first problem, and build() turns that into an error text and a null result.
 */
#include "engine/anim/AnimatorController.h"

#include <map>

#include "engine/anim/AnimJson.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

using animjson::Error;
using animjson::Json;
using Controller = AnimatorController;

// Keyed by file path. A null entry marks a controller that failed to load.
std::map<std::string, std::shared_ptr<const Controller>>& cache() {
    static std::map<std::string, std::shared_ptr<const Controller>> c;
    return c;
}

// Appends to `c.parameters` in file order; a parameter's position there is the index that
// conditions store.
void readParameters(const Json& list, Controller& c, const std::string& source) {
    if (!list.is_array()) throw Error(source + " parameters: expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = source + ": parameter " + std::to_string(i);
        const Json& j = list[i];
        if (!j.is_object()) throw Error(at + ": expected an object");
        Controller::Parameter p;
        p.name = animjson::string(animjson::required(j, "name", at), at + " name");
        // The name is read before the other checks so that later messages can give it, as in
        // "parameter 2 'speed'", and not just a number.
        at += " '" + p.name + "'";
        animjson::checkObject(j, {"name", "type", "default"}, at);
        // Lookups return the first match, so a second parameter of the same name could never be
        // reached.
        if (c.parameterIndex(p.name) >= 0) throw Error(at + ": name used twice");
        const std::string type = animjson::string(animjson::required(j, "type", at), at + " type");
        if (type == "bool")
            p.type = Controller::ParamType::Bool;
        else if (type == "int")
            p.type = Controller::ParamType::Int;
        else if (type == "trigger")
            p.type = Controller::ParamType::Trigger;
        else
            throw Error(at + ": unknown type '" + type + "' (bool, int or trigger)");
        if (j.contains("default")) {
            if (p.type == Controller::ParamType::Int)
                p.initial = animjson::integer(j["default"], at + " default");
            else
                p.initial = animjson::boolean(j["default"], at + " default") ? 1 : 0;
        }
        c.parameters.push_back(p);
    }
}

void readStates(const Json& list, Controller& c, const std::string& source) {
    if (!list.is_array() || list.empty()) throw Error(source + " states: expected a list of at least one state");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = source + ": state " + std::to_string(i);
        const Json& j = list[i];
        if (!j.is_object()) throw Error(at + ": expected an object");
        Controller::State s;
        s.name = animjson::string(animjson::required(j, "name", at), at + " name");
        at += " '" + s.name + "'";
        animjson::checkObject(j, {"name", "clip", "speed", "loop"}, at);
        // "any" is reserved: stateRef reads it as the source that matches every state, so a state
        // of that name could not be told apart from it.
        if (s.name.empty() || s.name == "any") throw Error(at + ": a state cannot be named '" + s.name + "'");
        if (c.stateIndex(s.name) >= 0) throw Error(at + ": name used twice");
        s.clip = animjson::string(animjson::required(j, "clip", at), at + " clip");
        if (j.contains("speed")) s.speed = animjson::number(j["speed"], at + " speed");
        // A missing "loop" is kept distinct from false: the field then holds its default, and the
        // Animator falls back on the clip's own wrap mode.
        if (j.contains("loop")) s.loop = animjson::boolean(j["loop"], at + " loop") ? 1 : 0;
        c.states.push_back(s);
    }
}

// Turns a state name into its index, or "any" into -1 where that is allowed. The states must
// already be in `c`. As no state can be named "any", using it where it is not allowed ends in the
// "no state" error.
int stateRef(const Json& j, const Controller& c, bool anyAllowed, const std::string& at) {
    const std::string n = animjson::string(j, at);
    if (anyAllowed && n == "any") return -1;
    const int i = c.stateIndex(n);
    if (i < 0) throw Error(at + ": no state '" + n + "'");
    return i;
}

// Resolves the parameter name to an index and checks that the mode suits its type, so the Animator
// can compare plain ints without looking at types again. For example, {"param": "ammo", "mode":
// "less", "value": 3} is accepted when "ammo" is an int and refused when it is a bool.
Controller::Condition readCondition(const Json& j, const Controller& c, const std::string& at) {
    animjson::checkObject(j, {"param", "mode", "value"}, at);
    Controller::Condition cond;
    const std::string param = animjson::string(animjson::required(j, "param", at), at + " param");
    cond.param = c.parameterIndex(param);
    if (cond.param < 0) throw Error(at + ": no parameter '" + param + "'");
    const Controller::ParamType type = c.parameters[static_cast<size_t>(cond.param)].type;
    const std::string mode = animjson::string(animjson::required(j, "mode", at), at + " mode");
    static const std::map<std::string, Controller::Mode> modes = {
        {"if", Controller::Mode::If},           {"ifnot", Controller::Mode::IfNot},
        {"equals", Controller::Mode::Equals},   {"notequal", Controller::Mode::NotEqual},
        {"greater", Controller::Mode::Greater}, {"less", Controller::Mode::Less}};
    auto it = modes.find(mode);
    if (it == modes.end()) throw Error(at + ": unknown mode '" + mode + "'");
    cond.mode = it->second;
    // These four modes compare with a number, so they need a "value"; if and ifnot refuse one.
    const bool intMode = cond.mode != Controller::Mode::If && cond.mode != Controller::Mode::IfNot;
    if (type == Controller::ParamType::Int && !intMode)
        throw Error(at + ": int parameter '" + param + "' takes equals, notequal, greater or less");
    if (type == Controller::ParamType::Bool && intMode)
        throw Error(at + ": bool parameter '" + param + "' takes if or ifnot");
    if (type == Controller::ParamType::Trigger && cond.mode != Controller::Mode::If)
        throw Error(at + ": trigger '" + param + "' takes if");
    if (intMode)
        cond.value = animjson::integer(animjson::required(j, "value", at), at + " value");
    else if (j.contains("value"))
        throw Error(at + ": '" + mode + "' takes no value");
    return cond;
}

// Needs the parameters and states to be read already. List order is kept, since the Animator fires
// the first transition that holds.
void readTransitions(const Json& list, Controller& c, const std::string& source) {
    if (!list.is_array()) throw Error(source + " transitions: expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = source + ": transition " + std::to_string(i);
        const Json& j = list[i];
        if (!j.is_object()) throw Error(at + ": expected an object");
        Controller::Transition t;
        t.from = stateRef(animjson::required(j, "from", at), c, true, at + " from");
        t.to = stateRef(animjson::required(j, "to", at), c, false, at + " to");
        // From here on messages show the route, such as "transition 0 (idle -> run)". Safe to
        // index, as stateRef has thrown for unknown names.
        at += " (" + (t.from < 0 ? std::string("any") : c.states[static_cast<size_t>(t.from)].name) + " -> " +
              c.states[static_cast<size_t>(t.to)].name + ")";
        animjson::checkObject(j, {"from", "to", "conditions", "duration", "exitTime"}, at);
        if (j.contains("conditions")) {
            const Json& conds = j["conditions"];
            if (!conds.is_array()) throw Error(at + " conditions: expected a list");
            for (size_t k = 0; k < conds.size(); ++k)
                t.conditions.push_back(readCondition(conds[k], c, at + " condition " + std::to_string(k)));
        }
        if (j.contains("duration")) {
            t.duration = animjson::number(j["duration"], at + " duration");
            if (t.duration < 0) throw Error(at + ": duration is negative");
        }
        if (j.contains("exitTime")) {
            t.exitTime = animjson::number(j["exitTime"], at + " exitTime");
            // A negative exitTime stands for "none" inside the program, so one from the file is
            // refused and not silently taken as no exit time.
            if (t.exitTime < 0) throw Error(at + ": exitTime is negative");
        }
        if (t.conditions.empty() && t.exitTime < 0)
            throw Error(at + ": needs conditions or an exitTime (it would fire every frame)");
        // An exit time alone is not enough here, because an "any" transition applies in whichever
        // state is current.
        if (t.from < 0 && t.conditions.empty()) throw Error(at + ": an 'any' transition needs conditions");
        c.transitions.push_back(std::move(t));
    }
}

// Returns null with `error` set when the text is not JSON or breaks a rule; a half-filled
// controller is never handed out. The pointer is not const so that load() can still set the name.
std::shared_ptr<Controller> build(const std::string& text, const std::string& source, std::string& error) {
    Json doc;
    if (!animjson::parseText(text, source, doc, error)) return nullptr;
    auto c = std::make_shared<Controller>();
    try {
        animjson::checkObject(doc, {"clipSet", "parameters", "default", "states", "transitions"}, source);
        if (doc.contains("clipSet")) c->clipSet = animjson::string(doc["clipSet"], source + " clipSet");
        if (doc.contains("parameters")) readParameters(doc["parameters"], *c, source);
        readStates(animjson::required(doc, "states", source), *c, source);
        if (doc.contains("default")) c->defaultState = stateRef(doc["default"], *c, false, source + " default");
        if (doc.contains("transitions")) readTransitions(doc["transitions"], *c, source);
    } catch (const Error& e) {
        error = e.what();
        return nullptr;
    }
    return c;
}

}  // namespace

// A linear search; -1 means not found, which the readers above also use to detect duplicates.
int AnimatorController::parameterIndex(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::pathFor(const std::string& name) {
    return Assets::path("anims/controllers/" + name + ".json");
}

// Leaves the cache alone and does not set the controller's `name`.
std::shared_ptr<const AnimatorController> AnimatorController::parse(const std::string& text, const std::string& source,
                                                                    std::string& error) {
    return build(text, source, error);
}

// Gives the same read-only controller to everyone who asks for the name. The result is null when
// the file is missing or wrong, and the reason is logged.
std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& name) {
    const std::string path = pathFor(name);
    auto& c = cache();
    if (auto it = c.find(path); it != c.end()) return it->second;
    std::string text;
    std::string error;
    std::shared_ptr<Controller> controller;
    if (!Assets::readText(path, text))
        error = path + ": controller '" + name + "' cannot be read";
    else
        controller = build(text, path, error);
    if (controller)
        controller->name = name;
    else
        Log::error("animation: " + error);
    // Failures are stored too, so a bad file is read and logged once and not on every request. It
    // is tried again only after clearCache().
    c[path] = controller;
    return controller;
}

// Controllers still held elsewhere stay alive through their shared pointers; only later load()
// calls read the files anew.
void AnimatorController::clearCache() { cache().clear(); }

}  // namespace eng
