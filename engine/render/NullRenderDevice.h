// Headless device: accepts every call and draws nothing, but hands out real ids, remembers
// texture sizes and counts what it was asked to draw, so headless frames and tests see the
// same bookkeeping a window would.
#pragma once
#include <unordered_map>

#include "engine/render/RenderDevice.h"

namespace eng {

// Each kind of resource has its own map from id to the little that is remembered of it, so an id
// is live exactly while its map holds it. A render target spans three maps, which
// createRenderTarget and destroyRenderTarget must change together.
class NullRenderDevice : public RenderDevice {
public:
    TextureId createTexture(const Image& image, bool repeat = false, bool mipmaps = true) override;
    bool updateTexture(TextureId id, const Image& image) override;
    void destroyTexture(TextureId id) override;
    glm::ivec2 textureSize(TextureId id) const override;
    RenderTargetId createRenderTarget(int width, int height, int depthBits = 24) override;
    TextureId renderTargetTexture(RenderTargetId id) const override;
    void destroyRenderTarget(RenderTargetId id) override;
    MeshId createMesh(const MeshData& mesh) override;
    bool updateMesh(MeshId id, const MeshData& mesh) override;
    void destroyMesh(MeshId id) override;
    bool takesMeshes() const override { return false; }

    void beginFrame(int width, int height) override;
    void beginCamera(const CameraDesc& camera) override;
    void drawMesh(MeshId mesh, const glm::mat4& model, const Material& material) override;
    void drawParticles(std::span<const Particle> particles, TextureId texture, bool additive) override;
    void endCamera() override;
    void drawScreenQuad(const Rect& pixels, TextureId texture, const glm::vec4& colour,
                        const Rect& uv = {0, 0, 1, 1}) override;
    void drawText(std::string_view utf8, glm::vec2 pixelPos, float pixelSize, const glm::vec4& colour,
                  TextAnchor anchor = TextAnchor::UpperLeft, bool bold = false,
                  const TextEffects& effects = {}) override;
    void endFrame() override;
    bool readPixels(Image& out) override;

    // Includes the colour textures of render targets: one createRenderTarget raises this and
    // liveRenderTargets by 1 each.
    size_t liveTextures() const { return textures_.size(); }
    size_t liveMeshes() const { return meshes_.size(); }
    size_t liveRenderTargets() const { return targets_.size(); }

private:
    // While a target lives, its colour id is also a key in textures_ and targetTextures_.
    struct Target {
        glm::ivec2 size;
        TextureId colour;
    };
    // Shared by textures, meshes and targets, so ids of different kinds do not coincide either,
    // until the 32 bits wrap round.
    uint32_t nextId_ = 1;
    std::unordered_map<TextureId, glm::ivec2> textures_;
    std::unordered_map<MeshId, int> meshes_;  // triangle counts
    std::unordered_map<RenderTargetId, Target> targets_;
    // From a colour texture back to its target. Its keys are the textures that destroyTexture
    // ignores and updateTexture refuses.
    std::unordered_map<TextureId, RenderTargetId> targetTextures_;
};

}  // namespace eng
