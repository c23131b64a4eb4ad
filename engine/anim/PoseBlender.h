// Writes weighted clip samples onto a model's parts as offsets from each part's rest pose
// (captured when bound), slerping rotations. Shared by Animation and Animator. A part that no
// sample moves any more goes back to rest; weights short of 1 are filled with the rest pose.
// A culled model may hold its pose while no camera sees it (see PoseCulling).
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"

namespace eng {

class GameObject;
struct AnimationClip;

class PoseBlender {
public:
    struct Sample {
        const AnimationClip* clip = nullptr;
        float time = 0;  // clip time, 0..length
        float weight = 0;
    };

    // Finds each part path below `root` and keeps its current local pose as rest. Returns the
    // paths that were not found (they are skipped when posing).
    std::vector<std::string> bind(GameObject* root, const std::vector<std::string>& parts);
    // Puts every posed part back to rest and forgets the model.
    void unbind();
    // Clips must come from the clip set whose part list was bound. Weights summing past 1
    // are scaled down to 1.
    void apply(const std::vector<Sample>& samples);
    void restoreRest();
    bool bound() const { return root_.get() != nullptr; }

    PoseBlender() = default;
    ~PoseBlender();
    PoseBlender(const PoseBlender&) = delete;
    PoseBlender& operator=(const PoseBlender&) = delete;

    // Whether the pose may wait for a camera to see the model.
    void setCulled(bool culled);
    bool culled() const { return slot_ >= 0; }
    // Applies the samples now, or (culled, unseen in the last frame) poses only the parts that
    // are always posed and holds the rest until a camera may see the model.
    void present(const std::vector<Sample>& samples);
    // Writes a held pose now (a player that stops leaves its model as it would have been).
    void flush();
    bool holding() const { return holding_; }

    // The model's bounds for the cameras: a sphere round the animated object that holds every
    // part in any turn of its joints.
    void measure(glm::vec3& centre, float& radius);

private:
    struct Part {
        Ref<GameObject> object;
        glm::vec3 restPosition{0};
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 restScale{1};
        bool posed = false;
        bool always = false;  // the object itself, or a part that carries a collider
    };
    struct Blend {
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 position{0};
        glm::vec3 scale{0};
        float rotationWeight = 0;
        float positionWeight = 0;
        float scaleWeight = 0;
    };
    friend class PoseCulling;
    void pose(const std::vector<Sample>& samples, bool all);
    void write(Part& p, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

    Ref<GameObject> root_;
    std::vector<Part> parts_;
    std::vector<Blend> blend_;       // scratch, one per part
    std::vector<float> childReach_;  // of each child of the animated object, in its parent's units

    int slot_ = -1;         // in PoseCulling's models while culled
    bool seen_ = true;      // by a camera in the last frame's views (posed at once)
    bool seenNow_ = false;  // by a camera in this frame's views so far
    bool holding_ = false;
    unsigned long order_ = 0;  // when the held pose was handed in: held poses are written in turn
    std::vector<Sample> held_;
    // This frame's bounds, measured at its first camera.
    bool measured_ = false;
    glm::vec3 centre_{0};
    float radius_ = 0;
};

}  // namespace eng
