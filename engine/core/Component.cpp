/*
 * Passes a component's requests on to its owner object, to the installed class lookup or to the
 * current World, which keeps the delayed calls and routines under the component's pointer. An
 * owner must be set before name() and tag() are called, while transform() and isActiveAndEnabled()
 * also answer without one.
 */
#include "engine/core/Component.h"

#include "engine/core/ClassLookup.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

Transform* Component::transform() const { return owner_ ? &owner_->transform() : nullptr; }

const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }

const std::string& Component::className() const {
    // Static, because the function returns a reference that must outlive the call; used when the
    // component has no class info or no lookup is installed.
    static const std::string unknown = "Component";
    const ClassLookup* classes = ClassLookup::installed();
    return info_ && classes ? classes->classNameOf(*info_) : unknown;
}

void Component::Update() { World::current().hookMissing(*this, World::Hook::Update); }
void Component::FixedUpdate() { World::current().hookMissing(*this, World::Hook::FixedUpdate); }
void Component::LateUpdate() { World::current().hookMissing(*this, World::Hook::LateUpdate); }
void Component::OnGUI() { World::current().hookMissing(*this, World::Hook::OnGUI); }

void Component::setEnabled(bool on) {
    // Setting the present value again stops here, so the World hears of real changes only, and
    // after the flag already holds the new value.
    if (enabled_ == on) return;
    enabled_ = on;
    World::current().enabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

void Component::Invoke(const std::string& method, float delaySeconds) {
    World::current().delayCall(this, method, delaySeconds);
}
void Component::CancelInvoke() { World::current().cancelDelayed(this, ""); }
void Component::CancelInvoke(const std::string& method) { World::current().cancelDelayed(this, method); }
bool Component::IsInvoking(const std::string& method) const { return World::current().hasDelayed(this, method); }

RoutineHandle Component::StartCoroutine(Routine routine) {
    return World::current().startRoutine(this, std::move(routine));
}
void Component::StopAllCoroutines() { World::current().stopRoutines(this); }

}  // namespace eng
