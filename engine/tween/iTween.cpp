/*
 * Turns TweenArgs into tween specs that move, scale or message a game object, and queues them on
 * one shared TweenRunner. The system added by install() advances that runner after each world
 * update by Time::deltaTime. Callbacks hold a Ref instead of a raw pointer and check it on each
 * use, because the object may vanish while its tween waits or runs. The target doubles as the
 * tween's owner, which is what Stop and Count go by. A call that cannot start a tween returns 0,
 * which is never a valid id.
 */
#include "engine/tween/iTween.h"

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"

namespace eng {

namespace {

class TweenSystem : public EngineSystem {
public:
    const char* systemName() const override { return "tween"; }
    void afterUpdate() override { iTween::runner().update(Time::deltaTime); }
    void sceneUnloaded() override {
        // Tweens of objects that were kept go on; the rest stopped with their objects.
    }
};

// Completion and update callbacks go to an object by method name, if it still exists.
std::function<void()> messageCallback(GameObject* fallback, GameObject* target, const std::string& method,
                                      const nlohmann::json& arg) {
    // An empty function makes the tween skip the callback altogether.
    if (method.empty()) return nullptr;
    // Without an explicit receiver the message goes to the tweened object. Method name and
    // argument are captured now, so later changes to the caller's arguments have no effect.
    Ref<GameObject> ref = target ? target : fallback;
    return [ref, method, arg] {
        if (GameObject* o = ref.get()) o->SendMessage(method, arg);
    };
}

// A full vector wins over single axes. Otherwise only the given axes are replaced: current (1, 2,
// 3) with y = 5 gives (1, 5, 3).
glm::vec3 axisTarget(const TweenArgs& a, glm::vec3 current, const std::optional<glm::vec3>& full) {
    if (full) return *full;
    if (a.x) current.x = *a.x;
    if (a.y) current.y = *a.y;
    if (a.z) current.z = *a.z;
    return current;
}

TweenSpec<glm::vec3> vecSpec(GameObject* target, const TweenArgs& a, TweenKind kind) {
    TweenSpec<glm::vec3> s;
    s.time = a.time;
    s.delay = a.delay;
    s.ease = a.easetype;
    s.loop = a.looptype;
    s.owner = target;
    s.target = target;
    s.kind = kind;
    // A newer move or scale takes over from a running one of the same kind on this object, at the
    // moment it starts rather than when it is scheduled.
    s.replaceRunning = true;
    if (!a.onupdate.empty()) {
        // The update message carries a null argument; the eased vector is not passed on.
        auto cb = messageCallback(target, a.onupdatetarget, a.onupdate, nullptr);
        s.onUpdate = [cb](const glm::vec3&) { cb(); };
    }
    s.onComplete = messageCallback(target, a.oncompletetarget, a.oncomplete, a.oncompleteparams);
    return s;
}

// A move or scale tween of `target` that reads and writes through `get` / `set`.
TweenId transformTween(GameObject* target, const TweenArgs& a, TweenKind kind, glm::vec3 (*get)(GameObject&),
                       void (*set)(GameObject&, const glm::vec3&), glm::vec3 to, bool relative) {
    Ref<GameObject> ref = target;
    TweenSpec<glm::vec3> s = vecSpec(target, a, kind);
    // Read when the delay is over, so the motion begins wherever the object is by then. The zero
    // is only a filler for a vanished object, to which nothing is written.
    s.from = [ref, get] { return ref ? get(*ref.get()) : glm::vec3(0); };
    s.to = to;
    s.relative = relative;
    // Saved before onUpdate is replaced below, or the message callback would be lost. It runs
    // after the write, so the receiver finds the new value in place.
    auto userUpdate = s.onUpdate;
    s.onUpdate = [ref, set, userUpdate](const glm::vec3& v) {
        if (GameObject* o = ref.get()) set(*o, v);
        if (userUpdate) userUpdate(v);
    };
    return iTween::runner().add(std::move(s));
}

glm::vec3 localPosition(GameObject& o) { return o.transform().localPosition(); }
void setLocalPosition(GameObject& o, const glm::vec3& v) { o.transform().setLocalPosition(v); }
glm::vec3 localScale(GameObject& o) { return o.transform().localScale(); }
void setLocalScale(GameObject& o, const glm::vec3& v) { o.transform().setLocalScale(v); }

}  // namespace

TweenRunner& iTween::runner() {
    // Created on first use and shared by all callers.
    static TweenRunner r;
    return r;
}

void iTween::install() {
    // Static because the world is handed its address, which has to stay valid after this function
    // returns.
    static TweenSystem system;
    World::current().addSystem(&system);
}

TweenId iTween::MoveTo(GameObject* target, const TweenArgs& a) {
    if (!target) return 0;
    Ref<GameObject> ref = target;
    const bool local = a.islocal;
    TweenSpec<glm::vec3> s = vecSpec(target, a, TweenKind::move);
    s.from = [ref, local] {
        GameObject* o = ref.get();
        if (!o) return glm::vec3(0);
        return local ? o->transform().localPosition() : o->transform().position();
    };
    // Serves only to fill the axes that were not given; the mask below keeps those from being
    // written. The real start comes from the getter.
    const glm::vec3 current = local ? target->transform().localPosition() : target->transform().position();
    s.to = axisTarget(a, current, a.position);
    auto userUpdate = s.onUpdate;
    // Single-axis moves leave the other axes to whatever else moves them.
    const bool all = a.position.has_value();
    const glm::bvec3 axes{all || a.x.has_value(), all || a.y.has_value(), all || a.z.has_value()};
    // Rereads the position at each step and overwrites only the masked axes. In a move on x alone,
    // a y changed from 2 to 4 by other code stays 4. If the object is gone, the update message is
    // dropped as well.
    s.onUpdate = [ref, local, axes, userUpdate](const glm::vec3& v) {
        GameObject* o = ref.get();
        if (!o) return;
        glm::vec3 p = local ? o->transform().localPosition() : o->transform().position();
        for (int i = 0; i < 3; ++i)
            if (axes[i]) p[i] = v[i];
        if (local)
            o->transform().setLocalPosition(p);
        else
            o->transform().setPosition(p);
        if (userUpdate) userUpdate(v);
    };
    return runner().add(std::move(s));
}

TweenId iTween::MoveBy(GameObject* target, const TweenArgs& a) {
    // The rotation is applied once, at this call, so turning the object during the delay does not
    // bend the path. The offset itself is added to the position found at the start.
    if (!target || !a.amount) return 0;
    // The amount is in the object's own axes.
    return transformTween(target, a, TweenKind::move, localPosition, setLocalPosition,
                          target->transform().localRotation() * *a.amount, true);
}

TweenId iTween::ScaleTo(GameObject* target, const TweenArgs& a) {
    // Unlike MoveTo, all three axes are written: an axis not given is driven to the scale it had
    // at this call.
    if (!target) return 0;
    return transformTween(target, a, TweenKind::scale, localScale, setLocalScale,
                          axisTarget(a, target->transform().localScale(), a.scale), false);
}

TweenId iTween::ScaleAdd(GameObject* target, const TweenArgs& a) {
    if (!target || !a.amount) return 0;
    // The amount is added, not multiplied: scale 1 with amount 0.5 ends at 1.5.
    return transformTween(target, a, TweenKind::scale, localScale, setLocalScale, *a.amount, true);
}

TweenId iTween::ValueTo(GameObject* target, const TweenArgs& a) {
    if (!target) return 0;
    // Built without vecSpec() and without replaceRunning, so several value tweens can run on one
    // object side by side.
    TweenSpec<float> s;
    const float from = a.from;
    s.from = [from] { return from; };
    s.to = a.to;
    s.time = a.time;
    s.delay = a.delay;
    s.ease = a.easetype;
    s.loop = a.looptype;
    s.owner = target;
    s.target = target;
    s.kind = TweenKind::value;
    if (!a.onupdate.empty()) {
        // The receiver gets the eased number itself as the message argument. With no onupdate
        // method the tween still runs as a plain timer for oncomplete.
        Ref<GameObject> ref = a.onupdatetarget ? a.onupdatetarget : target;
        const std::string method = a.onupdate;
        s.onUpdate = [ref, method](const float& v) {
            if (GameObject* o = ref.get()) o->SendMessage(method, v);
        };
    }
    s.onComplete = messageCallback(target, a.oncompletetarget, a.oncomplete, a.oncompleteparams);
    return runner().add(std::move(s));
}

// Stops tweens of all kinds on the object, including those still in their delay, and sends no
// completion message. A null target stops nothing.
void iTween::Stop(GameObject* target) { runner().stopAll(target); }

int iTween::Count(GameObject* target) { return runner().count(target); }

}  // namespace eng
