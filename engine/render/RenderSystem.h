// Turns the scene into pixels each frame: cameras by depth with their meshes and particles,
// then the frame overlay handed to it (the screen interface), all through one RenderDevice
// (GL in a window, null headless).
//
// Creating one registers it with the World (and attaches the picture library to its
// device); destroying it undoes both.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/RenderDevice.h"

namespace eng {

class Backdrop;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;
class GameObject;
class FrameOverlay;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(std::unique_ptr<RenderDevice> device);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The one registered with the World, if any.
    static RenderSystem* current();

    RenderDevice& device() { return *device_; }
    // Swaps the device (tests draw through one that records): resources made on the old one
    // are dropped and made again on the new one as they are used.
    void setDevice(std::unique_ptr<RenderDevice> device);
    // False on the null device: work whose only result is pixels is skipped.
    bool drawsPixels() const { return drawsPixels_; }

    const char* systemName() const override { return "render"; }
    void render() override;  // device frame starts; cameras by depth
    void endGui() override;  // overlay, device frame ends
    // A scene that goes leaves its meshes and pictures behind: once the new scene has drawn
    // its first frame, what that frame did not use is freed (and made again if asked for).
    void sceneLoaded() override;
    void endFrame() override;

    // Drawn over the cameras each frame; null for none. Not owned.
    void setOverlay(FrameOverlay* overlay);

    // Draws the current state once more (the last frame's interface included) without
    // running any game code but the cameras' OnPreRender / OnPostRender; for screenshots.
    void redraw();

    // Device resources for components.
    TextureId textureOf(RenderTexture& rt);
    void releaseTarget(RenderTexture& rt);
    // The device mesh for a MeshLibrary name; 0 (and one warning) when unknown.
    MeshId meshFor(const std::string& name);

    // Cameras drawn in the last frame, in order (tests, automation).
    int camerasLastFrame() const { return camerasDrawn_; }
    // Device meshes held now.
    size_t liveMeshes() const;

    // Still scenery shown from a kept picture (see Backdrop), and how often such a picture
    // has been drawn (tests).
    void addBackdrop(Backdrop* backdrop);
    void removeBackdrop(Backdrop* backdrop);
    int backdropPicturesDrawn() const { return backdropsDrawn_; }

private:
    struct SceneLists;
    struct MeshEntry {
        MeshId id = 0;
        unsigned version = 0;
        unsigned lastUse = 0;  // sceneEpoch_ when a renderer last resolved to it
        unsigned claimed = 0;  // sceneEpoch_ whose first frame was about to draw it
    };

    void collectScene();
    void drawCamera(Camera& camera);
    void drawOverlayAndFinish();
    void dropDeviceResources();
    void releaseUnused();
    // Before a new scene's first frame: frees what the scene before left and the new one is
    // not about to draw.
    void releaseUnclaimed();
    // Frees the meshes this scene has neither used nor (with keepClaimed) claimed, and the
    // coarse copies made of any mesh.
    void releaseMeshes(bool keepClaimed);
    RenderTargetId ensureTarget(RenderTexture& rt);
    void resolve(MeshRenderer& r);
    // The renderer's round primitive with as few segments as its size on screen allows.
    MeshId coarserMesh(MeshRenderer& r, float pixelRadius);
    // Begins the camera with its backdrop's picture in place (drawing the picture first when
    // it is out of date). No: nothing begun; Begun: begun without a picture.
    enum class Shown { No, Begun, Picture };
    Shown showBackdrop(Camera& cam, const CameraDesc& d, int mask);
    // Brings the camera's picture up to date, drawing it when stale; false when it has none.
    bool preparePicture(Camera& cam, const CameraDesc& d, int mask);
    CameraDesc describe(Camera& cam);
    // Whether the camera's view can be shown from a backdrop picture.
    bool showsPicture(const CameraDesc& d) const;
    // Where what is drawn live over the picture can land, one area per thing (a mesh, a
    // particle system's particles), into liveAreas_.
    void findLiveAreas(const CameraDesc& d, int mask);
    const Backdrop* backdropOf(const GameObject* o) const;
    bool inPicture(const MeshRenderer& r) const;
    void dropBackdropPictures();

    struct BackdropPicture {
        RenderTargetId target = 0;
        unsigned generation = 0;
        glm::ivec2 size{0};
        bool drawn = false, unsupported = false;
        int stillFrames = 0;
        uint64_t fingerprint = 0;
        glm::vec3 eye{0};
        glm::mat3 turn{1};
        unsigned preparedFrame = 0;  // the frame it was last brought up to date in, for which view
        glm::mat4 preparedView{0}, preparedProjection{0};
        int preparedLights = 0;
        // A scene's first frame draws its scenery live and keeps only its view: the picture is
        // made in a later frame, as if it had been drawn from that view then.
        bool viewKept = false;
        glm::mat4 keptView{1};
    };

    std::unique_ptr<RenderDevice> device_;
    unsigned generation_;
    bool drawsPixels_ = true;
    std::unique_ptr<SceneLists> lists_;
    FrameOverlay* overlay_ = nullptr;
    std::unordered_map<std::string, MeshEntry> meshes_;
    std::unordered_map<std::string, bool> warnedMeshes_;
    unsigned meshLibraryVersion_ = 0;
    unsigned serial_ = 1;  // bumps when cached resolutions go stale
    int camerasDrawn_ = 0;
    std::unordered_map<MeshId, std::array<MeshId, 3>> coarse_;  // a round primitive's coarser forms
    std::vector<Backdrop*> backdrops_;
    std::unordered_map<const Camera*, BackdropPicture> pictures_;
    int backdropsDrawn_ = 0;
    unsigned frameNumber_ = 0;
    std::vector<Rect> liveAreas_;
    bool frameOpen_ = false;
    unsigned sceneEpoch_ = 1;
    int framesToRelease_ = 0;            // frames until what the new scene did not draw is freed
    bool releaseBeforeDrawing_ = false;  // the next frame is a new scene's first
    bool firstSceneFrame_ = false;       // this frame is
    int framesToTrim_ = 0;               // frames until the heap goes back to the system once more
};

}  // namespace eng
