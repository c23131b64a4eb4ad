/*
 * Replaces a set of flat ground renderers with baked meshes, one object per material group. Start
 * picks the eligible child renderers, groups them by material and layer, has GroundBake merge
 * them, builds an object for each mesh that is not empty, and then switches the sources off. The
 * mesh names are remembered so that OnDestroy can remove them from MeshLibrary.
 */
#include "engine/render/BakedGround.h"

#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/render/GroundBake.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace eng {
namespace {

// What a baked mesh shares: everything of the material but the texture's scale and offset,
// which the bake writes into the vertices, and the layer cameras choose by.
using MaterialKey = std::tuple<std::string, float, float, float, float, bool, float, float, float, int, int>;

MaterialKey keyOf(const MeshRenderer& r) {
    return {r.texture,
            r.color.r,
            r.color.g,
            r.color.b,
            r.color.a,
            r.unlit,
            r.emission.r,
            r.emission.g,
            r.emission.b,
            r.shaderLod,
            r.gameObject()->layer};
}

// Numbers the bakes of this run, so that mesh names from two BakedGround components do not collide
// in MeshLibrary.
unsigned nextBake() {
    static unsigned n = 0;
    return ++n;
}

}  // namespace

void BakedGround::Start() {
    std::vector<GroundLayer> layers;
    std::vector<MeshRenderer*> sources;
    std::map<MaterialKey, int> groups;
    std::vector<MeshRenderer*> firstOfGroup;
    // The list is gathered before the baked objects are created, so they cannot become sources
    // themselves.
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) {
        // Moving, blended or effect-driven surfaces (water, drawn by its own shader) are not ground.
        if (!r->enabled() || r->transparent || !r->shader.empty() || !r->material().floats.empty() ||
            !r->material().textures.empty())
            continue;
        // A body moved by physics would leave its baked picture behind.
        if (r->gameObject()->GetComponent("Rigidbody")) continue;
        const MeshData* mesh = MeshLibrary::find(r->mesh);
        if (!mesh || mesh->empty()) continue;
        const glm::mat4& model = r->transform()->localToWorld();
        if (!GroundBake::flatTopped(*mesh, model)) continue;
        // The height tested is that of the highest vertex in world space, so the object's own
        // position, turn and scale count.
        float top = -1e30f;
        for (const glm::vec3& p : mesh->positions) top = std::max(top, glm::vec3(model * glm::vec4(p, 1)).y);
        if (top < minHeight || top > maxHeight) continue;
        // A known key returns its existing group number and a new one takes the next, counting
        // from 0. firstOfGroup grows in step, so firstOfGroup[g] is the renderer whose material
        // stands for group g.
        auto [it, fresh] = groups.emplace(keyOf(*r), static_cast<int>(groups.size()));
        if (fresh) firstOfGroup.push_back(r);
        layers.push_back({mesh, model, r->textureScale, r->textureOffset, it->second});
        sources.push_back(r);
    }
    // Leaves before anything is changed, so a lone layer keeps its own renderer.
    if (layers.size() < 2) return;  // nothing lies on anything

    std::vector<MeshData> meshes = GroundBake::bake(layers, static_cast<int>(groups.size()));
    const std::string prefix = "baked ground " + std::to_string(nextBake()) + "/";
    for (size_t g = 0; g < meshes.size(); ++g) {
        // Empty groups are skipped rather than removed, since g must go on matching firstOfGroup.
        if (meshes[g].empty()) continue;
        const MeshRenderer& like = *firstOfGroup[g];
        std::string name = prefix + std::to_string(g);
        MeshLibrary::define(name, std::move(meshes[g]));
        meshNames_.push_back(name);
        GameObject* o = World::current().createObject("BakedGround" + std::to_string(g), gameObject());
        // The bake is in world space: its object sits at the origin whatever its parent does.
        o->transform().setPosition(glm::vec3(0));
        o->transform().setRotation(glm::quat(1, 0, 0, 0));
        o->layer = like.gameObject()->layer;
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = name;
        // Texture scale and offset are not copied: the bake has already worked them into the
        // vertices, and setting them here would apply them twice.
        r->color = like.color;
        r->texture = like.texture;
        r->unlit = like.unlit;
        r->emission = like.emission;
        r->shaderLod = like.shaderLod;
        baked_.push_back(r);
    }
    // Comes last, once the replacements exist, so the early return above leaves the ground
    // visible.
    for (MeshRenderer* r : sources) r->setEnabled(false);
    replaced_ = std::move(sources);
}

void BakedGround::OnDestroy() {
    for (const std::string& name : meshNames_) MeshLibrary::forget(name);
    meshNames_.clear();
}

void BakedGround::Reflect(ClassBuilder<BakedGround>& c) {
    c.field("minHeight", &BakedGround::minHeight);
    c.field("maxHeight", &BakedGround::maxHeight);
}

}  // namespace eng
