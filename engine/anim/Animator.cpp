/*
 * Runs a state machine that chooses which clip a model plays. impl() loads the controller and clip
 * set, gives the mixer one state per controller state and enters the default one. The setters only
 * store parameter values; Update later tests the transitions against them, advances the mixer and
 * poses the model. An Animator without a usable controller ignores the setters and does nothing in
 * Update.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipMixer.h"
#include "engine/anim/ClipSet.h"
#include "engine/anim/PoseBlender.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

namespace eng {

using Controller = AnimatorController;

// `values` runs parallel to the controller's parameter list and `current` indexes its state list,
// so both are rebuilt whenever `ctl` is replaced.
struct Animator::Impl {
    bool loaded = false;
    std::string loadedController;
    std::string loadedSet;
    std::shared_ptr<const Controller> ctl;
    std::vector<int> values;  // per parameter; bools and triggers as 0 / 1
    int current = -1;
    float played = 0;  // clip seconds run in the current state, for exit times
    ClipMixer mixer;   // one mixer state per controller state, keyed by the state's name
    PoseBlender pose;
    std::set<std::string> warned;

    void warnOnce(const Animator& a, const std::string& key, const std::string& text) {
        if (warned.insert(key).second) Log::warning("Animator on '" + a.gameObject()->path() + "': " + text);
    }
    // The parameter's index, or -1 (warned) when it is missing or of another type.
    int param(const Animator& a, const std::string& name, Controller::ParamType type) {
        if (!ctl) return -1;
        const int i = ctl->parameterIndex(name);
        if (i < 0) {
            // The "?" and "!" prefixes keep the two complaints apart, so a name reported as
            // missing can still be reported once for a wrong type.
            warnOnce(a, "?" + name, "controller '" + ctl->name + "' has no parameter '" + name + "'");
            return -1;
        }
        if (ctl->parameters[static_cast<size_t>(i)].type != type) {
            warnOnce(a, "!" + name, "parameter '" + name + "' of controller '" + ctl->name + "' is of another type");
            return -1;
        }
        return i;
    }
    // `state` must be a valid index. Clearing `played` makes exit times count from this entry, not
    // from an earlier visit to the same state.
    void enter(int state, float duration) {
        current = state;
        played = 0;
        mixer.crossFade(ctl->states[static_cast<size_t>(state)].name, duration, true);
    }
    // True when the exit time, if there is one, has been reached and every condition holds. With
    // no conditions the exit time alone decides.
    bool holds(const Controller::Transition& t) const {
        if (t.exitTime >= 0) {
            const AnimationState* s = mixer.find(ctl->states[static_cast<size_t>(current)].name);
            // Exit times are counted in plays of the clip: 1.5 s run of a 1 s clip is 1.5 plays,
            // which passes an exitTime of 1.25 but not 2. A state with no length counts as
            // infinitely played, so it can still be left by exit time and nothing is divided by
            // zero.
            const float plays = s && s->length > 0 ? played / s->length : std::numeric_limits<float>::infinity();
            if (plays < t.exitTime) return false;
        }
        for (const Controller::Condition& c : t.conditions) {
            const int v = values[static_cast<size_t>(c.param)];
            bool ok = false;
            switch (c.mode) {
                case Controller::Mode::If:
                    ok = v != 0;
                    break;
                case Controller::Mode::IfNot:
                    ok = v == 0;
                    break;
                case Controller::Mode::Equals:
                    ok = v == c.value;
                    break;
                case Controller::Mode::NotEqual:
                    ok = v != c.value;
                    break;
                case Controller::Mode::Greater:
                    ok = v > c.value;
                    break;
                case Controller::Mode::Less:
                    ok = v < c.value;
                    break;
            }
            if (!ok) return false;
        }
        return true;
    }
    // Uses up the triggers this transition tested, so one SetTrigger causes one transition. Other
    // triggers stay set for later transitions.
    void fire(const Controller::Transition& t) {
        for (const Controller::Condition& c : t.conditions)
            if (ctl->parameters[static_cast<size_t>(c.param)].type == Controller::ParamType::Trigger)
                values[static_cast<size_t>(c.param)] = 0;
        enter(t.to, t.duration);
    }
    void evaluate() {
        // "any" transitions first, then the current state's; one per frame.
        for (const auto& t : ctl->transitions)
            if (t.from < 0 && t.to != current && holds(t)) return fire(t);
        for (const auto& t : ctl->transitions)
            if (t.from == current && holds(t)) return fire(t);
    }
};

// Gives the private data, loading when needed. A reload starts the machine over: parameters go
// back to their initial values and the default state is entered again.
Animator::Impl& Animator::impl() {
    if (!impl_) impl_ = std::make_shared<Impl>();
    Impl& m = *impl_;
    if ((m.loaded && m.loadedController == controller && m.loadedSet == clipSet) || !gameObject()) return m;

    // Loaded on first use and again when the controller or clip set is changed.
    m.pose.unbind();
    m.mixer.clear();
    m.loaded = true;
    // These hold the component's own fields, not the set finally chosen, because they are what the
    // next call compares. They are stored before loading, so a failed load is not repeated on each
    // call.
    m.loadedController = controller;
    m.loadedSet = clipSet;
    m.current = -1;
    m.ctl = controller.empty() ? nullptr : Controller::load(controller);
    m.values.clear();
    if (!m.ctl) return m;
    // Same order as the controller's parameters, so the index from param() fits both.
    for (const auto& p : m.ctl->parameters) m.values.push_back(p.initial);

    const std::string who = "Animator on '" + gameObject()->path() + "'";
    // The component's clip set wins over the one named by the controller, so one controller can
    // drive models with different clips.
    const std::string setName = clipSet.empty() ? m.ctl->clipSet : clipSet;
    std::shared_ptr<const ClipSet> set;
    if (setName.empty())
        Log::error(who + ": controller '" + controller + "' names no clip set and none is given");
    else
        set = ClipSet::load(setName);

    for (const auto& st : m.ctl->states) {
        auto clip = set ? set->clip(st.clip) : nullptr;
        // A set that carries an error of its own is not also blamed once per state for lacking
        // clips.
        if (set && !clip && set->error().empty())
            Log::error(who + ": state '" + st.name + "' of controller '" + controller + "' plays clip '" + st.clip +
                       "', which clip set '" + setName + "' lacks");
        // Added even when the clip is null, so that each controller state has a mixer state under
        // its name. `s` is a reference, so the settings below land in the mixer.
        AnimationState& s = m.mixer.add(st.name, clip);
        s.speed = st.speed;
        // A state machine never drops back to rest: a clip that does not repeat holds its end.
        const WrapMode clipWrap = clip ? clip->wrap : WrapMode::Default;
        // The state's own loop flag comes first: loop false turns a looping clip into
        // ClampForever, and loop true turns a PingPong clip into Loop. Only when the state gives
        // no flag does the clip's own wrap count.
        if (st.loop == 1)
            s.wrapMode = WrapMode::Loop;
        else if (st.loop == 0)
            s.wrapMode = WrapMode::ClampForever;
        else if (clipWrap == WrapMode::Loop || clipWrap == WrapMode::PingPong)
            s.wrapMode = clipWrap;
        else
            s.wrapMode = WrapMode::ClampForever;
    }
    if (set)
        for (const std::string& p : m.pose.bind(gameObject(), set->parts()))
            Log::warning(who + ": clip set '" + setName + "' animates a part '" + p + "' the model lacks");
    // Must come after the states are added, since enter() fades to one by name. It also makes
    // `current` a valid index, which Update relies on.
    m.enter(m.ctl->defaultState, 0);
    return m;
}

void Animator::SetBool(const std::string& name, bool value) {
    Impl& m = impl();
    const int i = m.param(*this, name, Controller::ParamType::Bool);
    if (i >= 0) m.values[static_cast<size_t>(i)] = value ? 1 : 0;
}

// Does not load anything: until the controller is loaded the answer is false, even for a parameter
// whose default is true.
bool Animator::GetBool(const std::string& name) const {
    if (!impl_ || !impl_->ctl) return false;
    const int i = impl_->param(*this, name, Controller::ParamType::Bool);
    return i >= 0 && impl_->values[static_cast<size_t>(i)] != 0;
}

void Animator::SetInteger(const std::string& name, int value) {
    Impl& m = impl();
    const int i = m.param(*this, name, Controller::ParamType::Int);
    if (i >= 0) m.values[static_cast<size_t>(i)] = value;
}

int Animator::GetInteger(const std::string& name) const {
    if (!impl_ || !impl_->ctl) return 0;
    const int i = impl_->param(*this, name, Controller::ParamType::Int);
    return i >= 0 ? impl_->values[static_cast<size_t>(i)] : 0;
}

// The trigger stays at 1 over any number of frames until a transition that tests it fires or
// ResetTrigger clears it.
void Animator::SetTrigger(const std::string& name) {
    Impl& m = impl();
    const int i = m.param(*this, name, Controller::ParamType::Trigger);
    if (i >= 0) m.values[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    Impl& m = impl();
    const int i = m.param(*this, name, Controller::ParamType::Trigger);
    if (i >= 0) m.values[static_cast<size_t>(i)] = 0;
}

// Empty until a controller is loaded. During a cross-fade it already names the state being
// entered.
std::string Animator::currentState() const {
    if (!impl_ || !impl_->ctl || impl_->current < 0) return {};
    return impl_->ctl->states[static_cast<size_t>(impl_->current)].name;
}

const AnimationState* Animator::state(const std::string& name) const {
    return impl_ ? impl_->mixer.find(name) : nullptr;
}

void Animator::Awake() { impl(); }

void Animator::Update() {
    Impl& m = impl();
    if (!m.ctl) return;
    // Evaluated before the advance, so a state entered now already gets this frame's time.
    m.evaluate();
    const float dt = Time::deltaTime * speed;
    // No fallback wrap mode is needed, because impl() gave each state one of its own.
    m.mixer.advance(dt, WrapMode::Default);
    // Unlike the state's `time`, `played` is not wrapped, so a looping state can reach an exitTime
    // of 2.5. The absolute value lets backward play count as well: dt 0.02 at state speed -1.5
    // adds 0.03.
    if (const AnimationState* s = m.mixer.find(m.ctl->states[static_cast<size_t>(m.current)].name))
        m.played += std::abs(dt * s->speed);
    m.pose.setCulled(cullingMode != AnimatorCullingMode::AlwaysAnimate);
    m.mixer.apply(m.pose, WrapMode::Default);
}

void Animator::OnDisable() {
    // A model that goes is not posed on its way out.
    if (impl_ && !gameObject()->destroying()) impl_->pose.flush();
}

void Animator::Reflect(ClassBuilder<Animator>& c) {
    c.field("controller", &Animator::controller);
    c.field("clipSet", &Animator::clipSet);
    c.field("speed", &Animator::speed);
    c.field("cullingMode", &Animator::cullingMode);
    c.property<std::string>(
        "currentState", [](const Animator& a) { return a.currentState(); },
        [](Animator& a, std::string) {
            Log::warning("Animator on '" + a.gameObject()->path() + "': 'currentState' is read-only");
        });
    // Both take just a name; the bool and int setters need a value too and are not registered.
    c.method("SetTrigger", &Animator::SetTrigger);
    c.method("ResetTrigger", &Animator::ResetTrigger);
}

}  // namespace eng
