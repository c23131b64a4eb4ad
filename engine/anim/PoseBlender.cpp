#include "engine/anim/PoseBlender.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseCulling.h"
#include "engine/core/GameObject.h"
#include "engine/math/Angles.h"
#include "engine/math/Frustum.h"
#include "engine/physics/Collider.h"

namespace eng {

namespace {

float largest(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// How far from `t`'s pivot, in its own units, anything below it may reach however its
// joints turn: each child's offset plus the child's own reach, and a unit mesh on each
// object.
float reach(const Transform& t) {
    float r = 1.0f;
    for (const Transform* c : t.children())
        r = std::max(r, glm::length(c->localPosition()) + largest(c->localScale()) * reach(*c));
    return r;
}

bool carriesCollider(const GameObject& o) {
    if (!o.GetComponents<Collider>().empty()) return true;
    for (const GameObject* c : o.children())
        if (carriesCollider(*c)) return true;
    return false;
}

}  // namespace

PoseBlender::~PoseBlender() {
    // Nothing is written any more: the model goes with its player, or its player stopped first.
    if (slot_ >= 0) PoseCulling::remove(this);
}

std::vector<std::string> PoseBlender::bind(GameObject* root, const std::vector<std::string>& parts) {
    unbind();
    root_ = root;
    std::vector<std::string> missing;
    parts_.assign(parts.size(), Part{});
    blend_.assign(parts.size(), Blend{});
    for (size_t i = 0; i < parts.size(); ++i) {
        GameObject* o = root->findChild(parts[i]);
        if (!o) {
            missing.push_back(parts[i]);
            continue;
        }
        Part& p = parts_[i];
        p.object = o;
        p.always = o == root || carriesCollider(*o);
        p.restPosition = o->transform().localPosition();
        p.restRotation = o->transform().localRotation();
        p.restScale = o->transform().localScale();
    }
    childReach_.clear();
    seen_ = true;
    return missing;
}

void PoseBlender::unbind() {
    holding_ = false;
    held_.clear();
    restoreRest();
    parts_.clear();
    blend_.clear();
    root_ = nullptr;
}

void PoseBlender::setCulled(bool culled) {
    if (culled == (slot_ >= 0)) return;
    if (culled) {
        PoseCulling::add(this);
        seen_ = true;
    } else {
        flush();
        PoseCulling::remove(this);
    }
}

void PoseBlender::present(const std::vector<Sample>& samples) {
    if (slot_ < 0 || seen_ || !PoseCulling::viewsGiven()) {
        holding_ = false;
        pose(samples, true);
        return;
    }
    held_ = samples;
    holding_ = true;
    order_ = PoseCulling::nextOrder();
    pose(samples, false);
}

void PoseBlender::flush() {
    if (!holding_) return;
    holding_ = false;
    pose(held_, true);
}

void PoseBlender::measure(glm::vec3& centre, float& radius) {
    const GameObject* root = root_.get();
    if (!root) {
        centre = glm::vec3(0);
        radius = 0;
        return;
    }
    const Transform& t = root->transform();
    const std::vector<Transform*>& kids = t.children();
    if (kids.size() != childReach_.size()) {
        childReach_.clear();
        for (const Transform* c : kids) childReach_.push_back(reach(*c));
    }
    // The children's reach is kept from when the model was bound; where they stand is read
    // now, so a part that game code walks away (a walker's person) is followed.
    float r = 1.0f;
    for (size_t i = 0; i < kids.size(); ++i)
        r = std::max(r, glm::length(kids[i]->localPosition()) + largest(kids[i]->localScale()) * childReach_[i]);
    const glm::mat4& m = t.localToWorld();
    const float scale = largestScale(m);
    centre = glm::vec3(m[3]);
    // Room for what the clips add to the parts' positions and scales.
    radius = r * scale * 1.25f + 0.5f;
}

void PoseBlender::restoreRest() {
    for (Part& p : parts_)
        if (p.posed) {
            write(p, p.restPosition, p.restRotation, p.restScale);
            p.posed = false;
        }
}

void PoseBlender::apply(const std::vector<Sample>& samples) {
    holding_ = false;
    pose(samples, true);
}

void PoseBlender::pose(const std::vector<Sample>& samples, bool all) {
    float total = 0;
    for (const Sample& s : samples) total += s.weight;
    const float norm = total > 1 ? 1 / total : 1;

    for (Blend& b : blend_) b = Blend{};
    for (const Sample& s : samples) {
        const float w = s.weight * norm;
        if (w <= 0 || !s.clip) continue;
        for (const AnimationTrack& t : s.clip->tracks) {
            if (t.part < 0 || static_cast<size_t>(t.part) >= blend_.size()) continue;
            if (!all && !parts_[static_cast<size_t>(t.part)].always) continue;
            Blend& b = blend_[static_cast<size_t>(t.part)];
            const TrackPose pose = t.sample(s.time, s.clip->smooth);
            if (!t.rotation.empty()) {
                // Running weighted average: each new rotation pulls by its share of the total.
                b.rotationWeight += w;
                b.rotation = glm::slerp(b.rotation, quatFromEuler(pose.euler), w / b.rotationWeight);
            }
            if (!t.position.empty()) {
                b.positionWeight += w;
                b.position += pose.position * w;
            }
            if (!t.scale.empty()) {
                b.scaleWeight += w;
                b.scale += pose.scale * w;
            }
        }
    }

    for (size_t i = 0; i < parts_.size(); ++i) {
        Part& p = parts_[i];
        const Blend& b = blend_[i];
        if (!p.object || (!all && !p.always)) continue;
        const bool moved = b.rotationWeight > 0 || b.positionWeight > 0 || b.scaleWeight > 0;
        if (!moved) {
            if (p.posed) write(p, p.restPosition, p.restRotation, p.restScale);
            p.posed = false;
            continue;
        }
        // The weight no sample gives this part's channel is the rest pose's (offset zero).
        const glm::quat offset = glm::slerp(glm::quat(1, 0, 0, 0), b.rotation, std::min(b.rotationWeight, 1.0f));
        const glm::vec3 scale = b.scale + glm::vec3(1.0f - std::min(b.scaleWeight, 1.0f));
        write(p, p.restPosition + b.position, p.restRotation * offset, p.restScale * scale);
        p.posed = true;
    }
}

void PoseBlender::write(Part& p, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    GameObject* o = p.object.get();
    if (!o) return;
    Transform& t = o->transform();
    // Unchanged poses are not written, so a model at rest does not look moved to physics. The
    // transform keeps rotations normalised, which may move the last bit: that counts as same.
    if (t.localPosition() != position) t.setLocalPosition(position);
    const glm::quat q = glm::normalize(rotation);
    const glm::quat& was = t.localRotation();
    const float change = std::max(std::max(std::abs(was.x - q.x), std::abs(was.y - q.y)),
                                  std::max(std::abs(was.z - q.z), std::abs(was.w - q.w)));
    if (change > 2e-7f) t.setLocalRotation(q);
    if (t.localScale() != scale) t.setLocalScale(scale);
}

}  // namespace eng
