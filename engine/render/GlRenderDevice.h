// The windowed device: draws cameras, meshes, particles and the screen overlay with
// OpenGL 3.3 core (through libepoxy) into the current context, normally a GlWindow's.
//
// Meshes of a camera are queued and drawn at endCamera: opaque ones grouped by shader and
// texture, then the sky, then transparent ones back to front, then particles.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace eng {

class GlRenderDevice : public RenderDevice {
public:
    // Needs a current OpenGL 3.3 core context; null with a reason when shaders fail to build.
    static std::unique_ptr<GlRenderDevice> create(std::string* error = nullptr);
    ~GlRenderDevice() override;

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

    void beginFrame(int width, int height) override;
    void beginCamera(const CameraDesc& camera) override;
    void drawMesh(MeshId mesh, const glm::mat4& model, const Material& material) override;
    void drawParticles(std::span<const Particle> particles, TextureId texture, bool additive) override;
    void endCamera() override;
    RenderTargetId createBackdropTarget(int width, int height) override;
    bool drawBackdrop(RenderTargetId source, std::span<const Rect> depthAreas) override;
    void drawScreenQuad(const Rect& pixels, TextureId texture, const glm::vec4& colour,
                        const Rect& uv = {0, 0, 1, 1}) override;
    void drawText(std::string_view utf8, glm::vec2 pixelPos, float pixelSize, const glm::vec4& colour,
                  TextAnchor anchor = TextAnchor::UpperLeft, bool bold = false,
                  const TextEffects& effects = {}) override;
    void endFrame() override;
    bool readPixels(Image& out) override;

    // "vendor / renderer / version" of the context, for the log.
    std::string describe() const;
    // Whether a frame has been drawn and ended since the last began (readPixels reads it then).
    bool frameDrawn() const;

    // Called as a frame begins, before it sends the driver anything: the window shows a frame
    // that was kept in the back buffer first.
    std::function<void()> beforeFrame;

private:
    GlRenderDevice();
    void clearScreenIfNeeded(bool coveredByCamera);
    bool besideFrame(float x0, float y0, float x1, float y1) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    // Where the frame goes in the window (a letter-boxed screen is a band of it).
    glm::ivec2 windowOrigin_{0}, windowSize_{0};
};

}  // namespace eng
