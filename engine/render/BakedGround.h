// Sits on the object that holds a town's ground (ground, roads, pavements, junctions, lawns,
// markings) and, when the scene starts, draws those flat layers as one mesh per material in
// which every point of the ground is shaded once (see GroundBake). The layers' objects stay
// (their colliders and names still serve); only their renderers are switched off.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;
class MeshRenderer;

class BakedGround : public Component {
public:
    // Layers whose top lies outside these heights (steps, kerbs of props, the sea) stay as
    // they are.
    float minHeight = -0.05f;
    float maxHeight = 0.15f;

    void Start() override;
    void OnDestroy() override;
    static void Reflect(ClassBuilder<BakedGround>& c);

    // The renderers the bake replaced, and the ones drawing it (tests).
    const std::vector<MeshRenderer*>& replaced() const { return replaced_; }
    const std::vector<MeshRenderer*>& baked() const { return baked_; }

private:
    std::vector<std::string> meshNames_;
    std::vector<MeshRenderer*> replaced_, baked_;
};

}  // namespace eng
