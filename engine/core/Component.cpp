#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

namespace eng {

Transform* Component::transform() const { return owner_ ? &owner_->transform() : nullptr; }

const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }

const std::string& Component::className() const {
    static const std::string unknown = "Component";
    return info_ ? info_->name : unknown;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World::current().enabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

void Component::Invoke(const std::string& method, float delaySeconds) {
    World::current().invoke(this, method, delaySeconds);
}
void Component::CancelInvoke() { World::current().cancelInvoke(this, ""); }
void Component::CancelInvoke(const std::string& method) { World::current().cancelInvoke(this, method); }
bool Component::IsInvoking(const std::string& method) const { return World::current().isInvoking(this, method); }

RoutineHandle Component::StartCoroutine(Routine routine) {
    return World::current().startRoutine(this, std::move(routine));
}
void Component::StopAllCoroutines() { World::current().stopRoutines(this); }

}  // namespace eng
