/*
 * Keeps a tree of positions, rotations and scales and builds each world matrix only when it is
 * asked for. The local values are the source: world setters convert into the parent's space and
 * end in a local setter. Changes go through markDirty, which flags the node and everything below
 * it, so localToWorld can reuse its matrix while the flag is clear.
 */
#include "engine/math/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Angles.h"

namespace eng {

// Descendants must be flagged too, since their matrices contain this one. The flag is set before
// the listener runs, so a listener reading this node's matrix gets the new one.
void Transform::markDirty() {
    dirty_ = true;
    ++version_;
    if (watcher_ && moveListener_) moveListener_(watcher_);
    for (Transform* c : children_) c->markDirty();
}

unsigned Transform::version() const { return version_; }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // The world pose is read before the links change, as it depends on the old parent.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    // The listener hears false while the old parent is still linked and true once the new pose is
    // in place, also when detaching to null.
    if (parentListener_) parentListener_(*this, false);
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) {
        static unsigned long joins = 0;
        // One counter serves all parents, so a later join gets a higher number.
        siblingOrder_ = ++joins;
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->inverseTransformPoint(wp);
            localRotation_ = glm::inverse(parent_->rotation()) * wr;
            const glm::vec3 ps = parent_->lossyScale();
            // World scale 3 under a parent scale of -2 gives -1.5. The floor of 1e-6 avoids
            // dividing by zero.
            localScale_ = ws / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    if (parentListener_) parentListener_(*this, true);
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    // Normalising keeps rounding errors from building up over repeated rotations.
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}
glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1), localScale_);
        // Scale applies first, then rotation, then translation; the recursion refreshes stale
        // ancestors on the way.
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }

// A plain product per axis, so skew from rotated, unevenly scaled parents does not show.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(const glm::vec3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void Transform::setRotation(const glm::quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * kForward; }
glm::vec3 Transform::right() const { return rotation() * kRight; }
glm::vec3 Transform::up() const { return rotation() * kUp; }

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(const glm::vec3& axis, float degrees, bool worldSpace) {
    // The axis needs a length above zero. World turns multiply on the left, local ones on the
    // right.
    const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::cross(worldUp, f);
    // Looking straight along worldUp leaves no sideways direction, so x stands in: f (0, 1, 0)
    // then gives u (0, 0, -1).
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    setRotation(glm::quat_cast(m));
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }

// Inverts the matrix on each call, so keep worldToLocal when converting many points.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1));
}

}  // namespace eng
