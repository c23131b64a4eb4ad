/*
 * Keeps the books of a render device that has no graphics behind it. Textures, meshes and render
 * targets are map entries that create calls add, update calls overwrite and destroy calls erase,
 * while draw calls only raise counters in stats_. All ids come from one counter starting at 1,
 * which leaves 0 to mean failure. beginFrame calls startStats and endFrame calls finishStats, so
 * drawing belongs between the two.
 */
#include "engine/render/NullRenderDevice.h"

namespace eng {

TextureId NullRenderDevice::createTexture(const Image& image, bool, bool) {
    if (image.empty()) return 0;
    TextureId id = nextId_++;
    textures_[id] = {image.width, image.height};
    return id;
}

bool NullRenderDevice::updateTexture(TextureId id, const Image& image) {
    auto it = textures_.find(id);
    // A render target's colour texture is refused too: its size must stay that of its target.
    if (it == textures_.end() || image.empty() || targetTextures_.count(id)) return false;
    it->second = {image.width, image.height};
    return true;
}

void NullRenderDevice::destroyTexture(TextureId id) {
    if (targetTextures_.count(id)) return;  // owned by its render target
    textures_.erase(id);
}

glm::ivec2 NullRenderDevice::textureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? glm::ivec2(0) : it->second;
}

RenderTargetId NullRenderDevice::createRenderTarget(int width, int height, int depthBits) {
    if (width <= 0 || height <= 0) return 0;
    // Takes two ids, the target's first: on a fresh device the target is 1 and its texture 2.
    RenderTargetId id = nextId_++;
    TextureId colour = nextId_++;
    textures_[colour] = {width, height};
    targets_[id] = {{width, height}, colour};
    targetTextures_[colour] = id;
    return id;
}

TextureId NullRenderDevice::renderTargetTexture(RenderTargetId id) const {
    auto it = targets_.find(id);
    return it == targets_.end() ? 0 : it->second.colour;
}

void NullRenderDevice::destroyRenderTarget(RenderTargetId id) {
    auto it = targets_.find(id);
    if (it == targets_.end()) return;
    // Both texture entries are found through `it`, so they must go before the target's own entry
    // is erased.
    textures_.erase(it->second.colour);
    targetTextures_.erase(it->second.colour);
    targets_.erase(it);
}

MeshId NullRenderDevice::createMesh(const MeshData& mesh) {
    MeshId id = nextId_++;
    meshes_[id] = static_cast<int>(mesh.triangleCount());
    return id;
}

bool NullRenderDevice::updateMesh(MeshId id, const MeshData& mesh) {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) return false;
    it->second = static_cast<int>(mesh.triangleCount());
    return true;
}

void NullRenderDevice::destroyMesh(MeshId id) { meshes_.erase(id); }

void NullRenderDevice::beginFrame(int width, int height) {
    frameSize_ = {width, height};
    startStats();
}

void NullRenderDevice::beginCamera(const CameraDesc&) { ++stats_.cameras; }

void NullRenderDevice::drawMesh(MeshId mesh, const glm::mat4&, const Material&) {
    auto it = meshes_.find(mesh);
    // An unknown or destroyed mesh counts neither as a draw nor by its triangles.
    if (it == meshes_.end()) return;
    ++stats_.meshes;
    stats_.triangles += it->second;
}

void NullRenderDevice::drawParticles(std::span<const Particle> particles, TextureId, bool) {
    stats_.particles += static_cast<int>(particles.size());
}

void NullRenderDevice::endCamera() {}

void NullRenderDevice::drawScreenQuad(const Rect&, TextureId, const glm::vec4&, const Rect&) { ++stats_.overlayQuads; }

void NullRenderDevice::drawText(std::string_view utf8, glm::vec2, float, const glm::vec4&, TextAnchor, bool,
                                const TextEffects&) {
    ++stats_.texts;
    for (char c : utf8) {
        // One quad for each byte that starts a visible UTF-8 character; continuation bytes
        // (10xxxxxx) are skipped. "é a" has four bytes and adds 2.
        if (c != ' ' && c != '\n' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++stats_.overlayQuads;
    }
}

void NullRenderDevice::endFrame() { finishStats(); }

// No pixels exist to copy, so the image is left untouched.
bool NullRenderDevice::readPixels(Image&) { return false; }

}  // namespace eng
