// Position, rotation and scale of a scene object relative to its parent, with the world
// matrix cached until something in the chain changes.
#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Keeps the world pose when worldPositionStays, as editors do.
    void setParent(Transform* parent, bool worldPositionStays = true);
    // Rises each time a transform joins a parent, so a parent's children stand in the order of
    // their values (the scene keeps its hierarchy-ordered lists with it).
    unsigned long siblingOrder() const { return siblingOrder_; }
    // Told just before (done false) and just after (done true) a transform changes parent:
    // the scene's bookkeeping follows what hangs where. One listener, the scene's.
    using ParentListener = void (*)(Transform& moved, bool done);
    static void setParentListener(ParentListener listener) { parentListener_ = listener; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    void translate(const glm::vec3& delta, bool worldSpace = false);
    // Rotates about an axis given in local (default) or world space.
    void rotate(const glm::vec3& axis, float degrees, bool worldSpace = false);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;

    // Bumped on every change of this transform or an ancestor; lets physics and rendering
    // notice moves without callbacks.
    unsigned version() const;
    // One watcher may ask to hear of changes: whenever this transform or an ancestor changes,
    // the move listener is called with the watcher's cookie. Physics hears of the bodies game
    // code moves this way instead of looking at every body each step.
    using MoveListener = void (*)(void* cookie);
    static void setMoveListener(MoveListener listener) { moveListener_ = listener; }
    void setMoveWatcher(void* cookie) { watcher_ = cookie; }
    void* moveWatcher() const { return watcher_; }

private:
    void markDirty();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    mutable glm::mat4 world_{1};
    mutable bool dirty_ = true;
    unsigned version_ = 0;
    mutable unsigned chainVersion_ = 0;
    unsigned long siblingOrder_ = 0;
    void* watcher_ = nullptr;
    static inline ParentListener parentListener_ = nullptr;
    static inline MoveListener moveListener_ = nullptr;
};

}  // namespace eng
