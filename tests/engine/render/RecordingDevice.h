// A null device that also remembers what it was asked to draw, in order, so tests can check
// cameras, draw order and overlay placement. Install with RenderSystem::setDevice.
#pragma once
#include <string>
#include <vector>

#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"

namespace test {

class RecordingDevice : public eng::NullRenderDevice {
public:
    struct Quad {
        eng::Rect rect;
        eng::TextureId texture;
        glm::vec4 colour;
    };
    struct Text {
        std::string text;
        glm::vec2 position;
        float size;
        eng::TextAnchor anchor;
    };
    struct Mesh {
        eng::MeshId mesh;
        glm::mat4 model;
        int camera;  // index into cameras
    };
    // One entry per overlay call, so order across quads and texts can be checked.
    struct OverlayCall {
        bool text;
        size_t index;
    };

    std::vector<eng::CameraDesc> cameras;
    std::vector<Mesh> meshes;
    std::vector<size_t> particleCounts;
    std::vector<Quad> quads;
    std::vector<Text> texts;
    std::vector<OverlayCall> overlay;

    bool takesMeshes() const override { return true; }
    void beginFrame(int width, int height) override {
        cameras.clear();
        meshes.clear();
        particleCounts.clear();
        quads.clear();
        texts.clear();
        overlay.clear();
        NullRenderDevice::beginFrame(width, height);
    }
    void beginCamera(const eng::CameraDesc& camera) override {
        cameras.push_back(camera);
        NullRenderDevice::beginCamera(camera);
    }
    void drawMesh(eng::MeshId mesh, const glm::mat4& model, const eng::Material& material) override {
        meshes.push_back({mesh, model, static_cast<int>(cameras.size()) - 1});
        NullRenderDevice::drawMesh(mesh, model, material);
    }
    void drawParticles(std::span<const eng::Particle> particles, eng::TextureId texture, bool additive) override {
        particleCounts.push_back(particles.size());
        NullRenderDevice::drawParticles(particles, texture, additive);
    }
    void drawScreenQuad(const eng::Rect& pixels, eng::TextureId texture, const glm::vec4& colour,
                        const eng::Rect& uv) override {
        overlay.push_back({false, quads.size()});
        quads.push_back({pixels, texture, colour});
        NullRenderDevice::drawScreenQuad(pixels, texture, colour, uv);
    }
    void drawText(std::string_view utf8, glm::vec2 pixelPos, float pixelSize, const glm::vec4& colour,
                  eng::TextAnchor anchor, bool bold, const eng::TextEffects& effects) override {
        overlay.push_back({true, texts.size()});
        texts.push_back({std::string(utf8), pixelPos, pixelSize, anchor});
        NullRenderDevice::drawText(utf8, pixelPos, pixelSize, colour, anchor, bold, effects);
    }

    // Swaps the running render system onto a new recording device and returns it.
    static RecordingDevice* install() {
        auto device = std::make_unique<RecordingDevice>();
        RecordingDevice* raw = device.get();
        eng::RenderSystem::current()->setDevice(std::move(device));
        return raw;
    }
};

}  // namespace test
