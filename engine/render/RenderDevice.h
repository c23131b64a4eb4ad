// What the engine draws through. Components describe cameras, meshes, particles and the
// screen overlay each frame; a device turns that into pixels (GlRenderDevice) or accepts it
// and draws nothing (NullRenderDevice, for headless runs). Code above never asks which.
//
// Frame: beginFrame, then per camera (callers order them by depth) beginCamera, draws,
// endCamera; overlay quads and texts at any time in the frame, drawn after every camera in
// the order called; endFrame; readPixels between endFrame and the window's swap.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Font;

struct RenderStats {
    int cameras = 0;
    int meshes = 0;  // drawMesh calls that reached a known mesh
    int triangles = 0;
    int particles = 0;
    int overlayQuads = 0;  // screen quads plus glyphs
    int texts = 0;
    int drawCalls = 0;  // actual GL draws; 0 on the null device
    // Pixels a backdrop picture's colour and depth were copied into (drawBackdrop).
    int copiedColourPixels = 0;
    int copiedDepthPixels = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Resources. Ids are never reused while alive; 0 means failure (or none).
    virtual TextureId createTexture(const Image& image, bool repeat = false, bool mipmaps = true) = 0;
    // Replaces the pixels; the size may change.
    virtual bool updateTexture(TextureId id, const Image& image) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    virtual glm::ivec2 textureSize(TextureId id) const = 0;
    // Colour (sampleable through renderTargetTexture) plus a depth buffer of 16 or 24 bits.
    virtual RenderTargetId createRenderTarget(int width, int height, int depthBits = 24) = 0;
    virtual TextureId renderTargetTexture(RenderTargetId id) const = 0;
    virtual void destroyRenderTarget(RenderTargetId id) = 0;
    virtual MeshId createMesh(const MeshData& mesh) = 0;
    virtual bool updateMesh(MeshId id, const MeshData& mesh) = 0;
    virtual void destroyMesh(MeshId id) = 0;

    // Frame.
    virtual void beginFrame(int width, int height) = 0;
    virtual void beginCamera(const CameraDesc& camera) = 0;
    // The material is read during the call; it need not outlive it.
    virtual void drawMesh(MeshId mesh, const glm::mat4& model, const Material& material) = 0;
    // Camera-facing squares, drawn after the camera's meshes without writing depth.
    virtual void drawParticles(std::span<const Particle> particles, TextureId texture, bool additive) = 0;
    virtual void endCamera() = 0;

    // A picture kept between frames (a menu's still scenery): colour and depth, drawn into a
    // camera's view by drawBackdrop. The plain render target where a device has nothing better.
    virtual RenderTargetId createBackdropTarget(int width, int height) { return createRenderTarget(width, height); }
    // Between beginCamera and the camera's meshes: fills the camera's view with the picture's
    // colour (scaled to fit), in place of the camera's clear and sky, and its depth within
    // `depthAreas` (normalised in the view): everything the camera draws over it must land
    // there, for depth elsewhere is left as it was. False when the device cannot, and the
    // caller draws the scenery itself.
    virtual bool drawBackdrop(RenderTargetId /*source*/, std::span<const Rect> /*depthAreas*/) { return false; }

    // Overlay, in pixels from the bottom-left of the screen; uv (0, 0) is the texture's
    // bottom-left. Texture 0 is plain white.
    virtual void drawScreenQuad(const Rect& pixels, TextureId texture, const glm::vec4& colour,
                                const Rect& uv = {0, 0, 1, 1}) = 0;
    // The anchor says which point of the text's box sits at pixelPos.
    virtual void drawText(std::string_view utf8, glm::vec2 pixelPos, float pixelSize, const glm::vec4& colour,
                          TextAnchor anchor = TextAnchor::UpperLeft, bool bold = false,
                          const TextEffects& effects = {}) = 0;
    // Box of the text in pixels; (0, 0) when no font could be loaded.
    glm::vec2 measureText(std::string_view utf8, float pixelSize, bool bold = false) const;

    virtual void endFrame() = 0;
    // False for a device that keeps nothing of the meshes it is sent (the headless one): the
    // scene's meshes are then not sent, so a headless frame costs what runs, not what is drawn.
    virtual bool takesMeshes() const { return true; }
    // Top-left origin rows of the last finished frame; false when nothing was drawn.
    virtual bool readPixels(Image& out) = 0;

    glm::ivec2 frameSize() const { return frameSize_; }
    // Counts of the last finished frame.
    const RenderStats& stats() const { return lastStats_; }

protected:
    const Font* font(bool bold) const;
    void startStats() { stats_ = {}; }
    void finishStats() { lastStats_ = stats_; }

    glm::ivec2 frameSize_{0};
    RenderStats stats_;
    RenderStats lastStats_;
};

}  // namespace eng
