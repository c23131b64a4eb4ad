// Writes weighted clip samples onto a model's parts as offsets from each part's rest pose
// (captured when bound), slerping rotations. Shared by Animation and Animator. A part that no
// sample moves any more goes back to rest; weights short of 1 are filled with the rest pose.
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

private:
    struct Part {
        Ref<GameObject> object;
        glm::vec3 restPosition{0};
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 restScale{1};
        bool posed = false;
    };
    struct Blend {
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 position{0};
        glm::vec3 scale{0};
        float rotationWeight = 0;
        float positionWeight = 0;
        float scaleWeight = 0;
    };
    void write(Part& p, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

    Ref<GameObject> root_;
    std::vector<Part> parts_;
    std::vector<Blend> blend_;  // scratch, one per part
};

}  // namespace eng
