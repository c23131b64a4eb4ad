#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/anim/PoseCulling.h"
#include "engine/core/Check.h"
#include "engine/core/ComponentList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/math/Frustum.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameOverlay.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/Skybox.h"

namespace eng {

namespace {

RenderSystem*& currentSystem() {
    static RenderSystem* s = nullptr;
    return s;
}

unsigned nextGeneration() {
    static unsigned g = 0;
    return ++g;
}

// Freed pictures and frames leave holes in the heap that the allocator would otherwise keep.
void giveHeapBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

bool live(const Component* c) { return c->enabled() && const_cast<Component*>(c)->lifetime().alive(); }

bool inMask(int mask, int layer) {
    if (layer < 0 || layer > 31) return mask == -1;
    return (static_cast<unsigned>(mask) >> layer) & 1u;
}

// Render hooks of game code must not take the frame down.
template <class F>
void guardedHook(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string(hook) + " of " + c->className() + " on '" + c->gameObject()->path() +
                   "' failed: " + e.what());
    }
}

}  // namespace

template <class T>
bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

struct RenderSystem::SceneLists {
    struct Layered {
        Component* component;
        int layer;
    };
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<Layered> meshes;     // MeshRenderer
    std::vector<Layered> particles;  // ParticleSystem

    // What the scene holds to draw, in hierarchy order, kept by the World as it changes.
    ComponentList meshList{&isA<MeshRenderer>, {}};
    ComponentList particleList{&isA<ParticleSystem>, {}};
    ComponentList cameraList{&isA<Camera>, {}};
    ComponentList lightList{&isA<Light>, {}};

    SceneLists() {
        for (ComponentList* l : {&meshList, &particleList, &cameraList, &lightList}) World::current().addList(l);
    }
    ~SceneLists() {
        for (ComponentList* l : {&meshList, &particleList, &cameraList, &lightList}) World::current().removeList(l);
    }
    SceneLists(const SceneLists&) = delete;
    SceneLists& operator=(const SceneLists&) = delete;

    void collect(bool withMeshes) {
        cameras.clear();
        lights.clear();
        meshes.clear();
        particles.clear();
        for (Component* c : cameraList.items()) cameras.push_back(static_cast<Camera*>(c));
        for (Component* c : lightList.items()) lights.push_back(static_cast<Light*>(c));
        if (withMeshes)
            for (Component* c : meshList.items()) meshes.push_back({c, c->gameObject()->layer});
        for (Component* c : particleList.items()) particles.push_back({c, c->gameObject()->layer});
    }
};

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device)
    : device_(std::move(device)), generation_(nextGeneration()), lists_(std::make_unique<SceneLists>()) {
    drawsPixels_ = dynamic_cast<NullRenderDevice*>(device_.get()) == nullptr;
    meshLibraryVersion_ = MeshLibrary::version();
    PictureLibrary::attach(device_.get());
    World::current().addSystem(this);
    currentSystem() = this;
    PoseCulling::setViewsGiven(true);
}

RenderSystem::~RenderSystem() {
    PoseCulling::setViewsGiven(false);
    World::current().removeSystem(this);
    if (currentSystem() == this) currentSystem() = nullptr;
    PictureLibrary::attach(nullptr);
    dropDeviceResources();
}

void RenderSystem::dropDeviceResources() {
    dropBackdropPictures();
    coarse_.clear();
    for (auto& [name, entry] : meshes_)
        if (entry.id) device_->destroyMesh(entry.id);
    meshes_.clear();
    ++serial_;
}

void RenderSystem::setDevice(std::unique_ptr<RenderDevice> device) {
    if (!device) return;
    PictureLibrary::attach(nullptr);
    dropDeviceResources();
    device_ = std::move(device);
    generation_ = nextGeneration();  // render textures notice their targets are gone
    drawsPixels_ = dynamic_cast<NullRenderDevice*>(device_.get()) == nullptr;
    frameOpen_ = false;
    PictureLibrary::attach(device_.get());
}

RenderSystem* RenderSystem::current() { return currentSystem(); }

void RenderSystem::setOverlay(FrameOverlay* overlay) {
    DS_CHECK(!overlay || !overlay_ || overlay == overlay_, "one overlay at a time: the last must go first");
    overlay_ = overlay;
}

// ---------------------------------------------------------------- frame

void RenderSystem::collectScene() { lists_->collect(device_->takesMeshes()); }

void RenderSystem::render() {
    if (MeshLibrary::version() != meshLibraryVersion_) {
        // Named meshes were (re)defined: refresh what the device holds and re-resolve.
        // Only the names defined or forgotten since are sent again.
        meshLibraryVersion_ = MeshLibrary::version();
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            MeshEntry& entry = it->second;
            const unsigned revision = MeshLibrary::revision(it->first);
            if (revision == entry.version) {
                ++it;
                continue;
            }
            entry.version = revision;
            const MeshData* data = MeshLibrary::find(it->first);
            if (data && entry.id) {
                device_->updateMesh(entry.id, *data);
            } else if (data) {
                entry.id = device_->createMesh(*data);
            } else {
                // A scene's own mesh that went with it: its device copy goes too.
                if (entry.id) device_->destroyMesh(entry.id);
                it = meshes_.erase(it);
                continue;
            }
            ++it;
        }
        ++serial_;
    }
    device_->beginFrame(Screen::width, Screen::height);
    frameOpen_ = true;
    // A camera whose OnPostRender never ran (destroyed mid-frame) must not mirror the next frame.
    Camera::invertCulling = false;
    collectScene();
    firstSceneFrame_ = releaseBeforeDrawing_;
    if (releaseBeforeDrawing_) {
        releaseBeforeDrawing_ = false;
        releaseUnclaimed();
    }
    std::vector<Camera*>& cams = lists_->cameras;
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Pictures out of date are drawn before any camera: the driver's threads draw them while the
    // cameras before theirs (a mirror's) are sent, and the view that shows one need not wait.
    ++frameNumber_;
    if (drawsPixels_ && !backdrops_.empty())
        for (Camera* cam : cams)
            if (!cam->targetTexture.get()) {
                const CameraDesc d = describe(*cam);
                if (showsPicture(d)) preparePicture(*cam, d, cam->cullingMask);
            }
    camerasDrawn_ = 0;
    for (Camera* cam : cams) {
        drawCamera(*cam);
        ++camerasDrawn_;
    }
    PoseCulling::endViews();
}

CameraDesc RenderSystem::describe(Camera& cam) {
    CameraDesc d;
    d.worldToCamera = cam.worldToCameraMatrix();
    d.projection = cam.projectionMatrix();
    d.viewport = {cam.rect.x, cam.rect.y, cam.rect.z, cam.rect.w};
    d.drawnArea = cam.drawnArea();
    d.clearMode = cam.clearFlags;
    d.clearColour = cam.backgroundColor;
    d.ambient = cam.ambient;
    d.fogColour = cam.fogColor;
    d.fogDensity = cam.fogDensity;
    d.invertCulling = Camera::invertCulling;
    if (const Skybox* sky = cam.gameObject()->GetComponent<Skybox>(); sky && sky->enabled()) d.sky = sky->material();
    if (RenderTexture* rt = cam.targetTexture.get()) d.target = ensureTarget(*rt);
    for (Light* l : lists_->lights)
        if (!d.addLight(l->describe())) break;
    return d;
}

bool RenderSystem::showsPicture(const CameraDesc& d) const {
    const bool wholeView = d.drawnArea.x <= 0 && d.drawnArea.y <= 0 && d.drawnArea.x + d.drawnArea.w >= 1 &&
                           d.drawnArea.y + d.drawnArea.h >= 1;
    return drawsPixels_ && wholeView && !backdrops_.empty() && d.target == 0;
}

void RenderSystem::drawCamera(Camera& cam) {
    GameObject* o = cam.gameObject();
    const std::vector<std::unique_ptr<Component>>& comps = o->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (live(c)) guardedHook(c, "OnPreRender", [c] { c->OnPreRender(); });
    }

    const CameraDesc d = describe(cam);
    // A camera with nothing to draw still begins and ends (its hooks and target stay as they
    // are), but is sent nothing.
    const bool drawsNothing = d.drawnArea.w <= 0 || d.drawnArea.h <= 0;

    const int mask = cam.cullingMask;
    const Frustum frustum = cam.cullingFrustum();
    // Pixels per metre at one metre's distance, for drawing small round things coarser.
    const float viewHeight =
        d.viewport.h * static_cast<float>(cam.targetTexture.get() ? cam.targetTexture->height : Screen::height);
    const float focal = d.projection[1][1] * viewHeight * 0.5f;
    const glm::vec3 eye(glm::inverse(d.worldToCamera)[3]);
    // Animated models this camera may see get the pose they held while no camera saw them.
    PoseCulling::view(frustum, eye);
    // Sends the camera's meshes: all of them (which < 0), only the backdrop's (1) or only
    // those in front of it (0).
    auto drawMeshes = [&](int which) {
        for (const SceneLists::Layered& e : lists_->meshes) {
            if (!inMask(mask, e.layer)) continue;
            auto& r = static_cast<MeshRenderer&>(*e.component);
            if (which >= 0 && inPicture(r) != (which == 1)) continue;
            resolve(r);
            if (!r.meshId_) continue;
            const glm::mat4& model = r.gameObject()->transform().localToWorld();
            // Meshes wholly outside the view are not sent: software GL pays for every vertex.
            if (drawsPixels_ && r.localSphere_.w >= 0) {
                const glm::vec3 centre(model * glm::vec4(glm::vec3(r.localSphere_), 1));
                const float scale = largestScale(model);
                if (!frustum.intersectsSphere(centre, r.localSphere_.w * scale)) continue;
                // Wide flat things (grounds below a mirror's water) pass as spheres.
                if (!frustum.intersectsBox(model, glm::vec3(r.localSphere_), r.localHalf_)) continue;
                const float radius = r.localSphere_.w * scale;
                const float away = glm::length(centre - eye) - radius;
                const MeshId coarse = coarserMesh(r, away > 0.01f ? radius * focal / away : 1e9f);
                device_->drawMesh(coarse, model, r.materialForDraw(r.textureId_));
                continue;
            }
            device_->drawMesh(r.meshId_, model, drawsPixels_ ? r.materialForDraw(r.textureId_) : r.material_);
        }
    };
    // Still scenery comes from its picture, drawn again only when the view or the scenery
    // changed; the null device has no pictures and takes every mesh as it is.
    // A camera that draws only a part of its view (a mirror's, where the water is) draws it live:
    // a picture copied through that part is stretched by the driver, not copied as memory, and
    // the first frame would wait for the driver to build the program that does it.
    const Shown shown = showsPicture(d) ? showBackdrop(cam, d, mask) : Shown::No;
    if (shown == Shown::No) device_->beginCamera(d);
    if (!drawsNothing) drawMeshes(shown == Shown::Picture ? 0 : -1);
    for (const SceneLists::Layered& e : lists_->particles) {
        if (drawsNothing) break;
        if (!inMask(mask, e.layer)) continue;
        auto& ps = static_cast<ParticleSystem&>(*e.component);
        if (ps.particles().empty()) continue;
        TextureId tex = 0;
        if (drawsPixels_)
            tex = ps.texture.empty() ? PictureLibrary::particleTexture() : PictureLibrary::texture(ps.texture);
        device_->drawParticles(ps.particles(), tex, ps.additive);
    }
    device_->endCamera();

    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (live(c)) guardedHook(c, "OnPostRender", [c] { c->OnPostRender(); });
    }
}

// ---------------------------------------------------------------- backdrops

void RenderSystem::addBackdrop(Backdrop* b) {
    if (std::find(backdrops_.begin(), backdrops_.end(), b) == backdrops_.end()) backdrops_.push_back(b);
    dropBackdropPictures();
}

void RenderSystem::removeBackdrop(Backdrop* b) {
    backdrops_.erase(std::remove(backdrops_.begin(), backdrops_.end(), b), backdrops_.end());
    dropBackdropPictures();
}

void RenderSystem::dropBackdropPictures() {
    for (auto& [camera, picture] : pictures_)
        if (picture.target && picture.generation == generation_) device_->destroyRenderTarget(picture.target);
    pictures_.clear();
}

bool RenderSystem::inPicture(const MeshRenderer& r) const {
    // Surfaces an effect drives (water with its mirror, its own shader) change every frame:
    // they are drawn live, over the picture.
    if (!r.shader.empty() || !r.material().textures.empty() || !r.material().matrices.empty()) return false;
    return backdropOf(r.gameObject()) != nullptr;
}

const Backdrop* RenderSystem::backdropOf(const GameObject* o) const {
    for (const Transform* t = &o->transform(); t; t = t->parent())
        for (const Backdrop* b : backdrops_)
            if (b->gameObject() == t->gameObject()) return b;
    return nullptr;
}

namespace {

// FNV-1a over the bytes of whatever the picture was drawn from.
struct Fingerprint {
    uint64_t h = 1469598103934665603ull;
    template <class T>
    void add(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

}  // namespace

RenderSystem::Shown RenderSystem::showBackdrop(Camera& cam, const CameraDesc& d, int mask) {
    BackdropPicture& pic = pictures_[&cam];
    // Drawn already this frame for this very view, unless the camera's hooks moved it since.
    const bool prepared = pic.preparedFrame == frameNumber_ && pic.preparedView == d.worldToCamera &&
                          pic.preparedProjection == d.projection && pic.preparedLights == d.lightCount;
    if (prepared ? !pic.target || pic.unsupported : !preparePicture(cam, d, mask)) return Shown::No;
    device_->beginCamera(d);
    findLiveAreas(d, mask);
    if (device_->drawBackdrop(pic.target, liveAreas_)) return Shown::Picture;
    // The device cannot show pictures: the camera draws its scenery every frame.
    pic.unsupported = true;
    return Shown::Begun;
}

bool RenderSystem::preparePicture(Camera& cam, const CameraDesc& d, int mask) {
    const Backdrop* first = backdrops_.front();
    BackdropPicture& pic = pictures_[&cam];
    pic.preparedFrame = frameNumber_;
    pic.preparedView = d.worldToCamera;
    pic.preparedProjection = d.projection;
    pic.preparedLights = d.lightCount;

    // What the picture shows: the scenery's meshes, where they stand and how they look, and
    // everything of the view but the camera's own small drift.
    Fingerprint f;
    for (const SceneLists::Layered& e : lists_->meshes) {
        if (!inMask(mask, e.layer)) continue;
        auto& r = static_cast<MeshRenderer&>(*e.component);
        if (!inPicture(r)) continue;
        resolve(r);
        f.add(r.meshId_);
        f.add(r.textureId_);
        f.add(r.gameObject()->transform().localToWorld());
        f.add(r.color);
        f.add(r.textureScale);
        f.add(r.textureOffset);
        f.add(r.emission);
        f.add(static_cast<int>(r.unlit) | static_cast<int>(r.transparent) << 1);
    }
    f.add(d.projection);
    f.add(d.viewport);
    f.add(d.clearMode);
    f.add(d.clearColour);
    f.add(d.ambient);
    f.add(d.fogColour);
    f.add(d.fogDensity);
    f.add(d.invertCulling);
    f.add(d.lightCount);
    for (int i = 0; i < d.lightCount; ++i) f.add(d.lights[i]);
    f.add(Screen::width);
    f.add(Screen::height);
    f.add(serial_);
    const glm::mat4 view = glm::inverse(d.worldToCamera);
    const glm::vec3 eye(view[3]);
    const glm::mat3 turn(view);
    float drift = glm::length(eye - pic.eye);
    for (int c = 0; c < 3; ++c) drift = std::max(drift, glm::length(turn[c] - pic.turn[c]));
    const bool known = pic.drawn || pic.viewKept;
    const bool changed = !known || f.h != pic.fingerprint || drift > first->tolerance;
    pic.stillFrames = changed ? 0 : pic.stillFrames + 1;

    // While the view or the scenery moves the picture is drawn small; once all has stood still
    // a moment it is drawn once more at the screen's own size, and kept. A sharp picture stays
    // sharp through the last creeping of a camera easing to its stop, so it never flickers
    // between the two. The first picture is drawn sharp: a view that stands still from the
    // start keeps it.
    constexpr int kSettleFrames = 8;
    const glm::ivec2 full(std::max(1, static_cast<int>(std::lround(d.viewport.w * Screen::width))),
                          std::max(1, static_cast<int>(std::lround(d.viewport.h * Screen::height))));
    if (firstSceneFrame_ && !known) {
        // Until a new scene's first frame ends, the scene before it still holds its pictures
        // and meshes: a picture of the screen's size made now would sit beside them, and the
        // driver's binned triangles of the picture beside the view's. The scenery is drawn live
        // this once, which shows the same pixels, and the view is kept as if the sharp first
        // picture had been drawn from it, so the next frame draws it small if the view moved
        // and sharp if not, just as it would have.
        pic.viewKept = true;
        pic.keptView = d.worldToCamera;
        pic.fingerprint = f.h;
        pic.eye = eye;
        pic.turn = turn;
        pic.size = full;
        return false;
    }
    const bool creeping = f.h == pic.fingerprint && drift <= 10 * first->tolerance;
    const bool sharp = !known || pic.stillFrames >= kSettleFrames || (pic.size == full && creeping);
    const float share = sharp ? 1.0f : std::clamp(first->resolution, 0.25f, 1.0f);
    const glm::ivec2 size(std::max(1, static_cast<int>(std::lround(d.viewport.w * Screen::width * share))),
                          std::max(1, static_cast<int>(std::lround(d.viewport.h * Screen::height * share))));
    bool stale = changed;
    if (pic.generation != generation_ || pic.size != size || !pic.target) {
        if (pic.target && pic.generation == generation_) device_->destroyRenderTarget(pic.target);
        pic.target = device_->createBackdropTarget(size.x, size.y);
        pic.generation = generation_;
        pic.size = size;
        stale = true;
    }
    if (!pic.target || pic.unsupported) return false;
    if (stale) {
        // A kept view the camera has not left is drawn as it stood.
        const bool fromKept = pic.viewKept && !changed;
        CameraDesc pictureView = d;
        if (fromKept) pictureView.worldToCamera = pic.keptView;
        pictureView.target = pic.target;
        pictureView.viewport = {0, 0, 1, 1};
        device_->beginCamera(pictureView);
        const Frustum frustum(d.projection * pictureView.worldToCamera);
        const glm::vec3 from = fromKept ? pic.eye : eye;
        // Round things come as coarse as their size in the picture allows: as when drawn live
        // once the picture is sharp, and coarser while it is drawn small, which could not show
        // their finer outline anyway.
        const float focal = d.projection[1][1] * static_cast<float>(size.y) * 0.5f;
        for (const SceneLists::Layered& e : lists_->meshes) {
            if (!inMask(mask, e.layer)) continue;
            auto& r = static_cast<MeshRenderer&>(*e.component);
            if (!inPicture(r) || !r.meshId_) continue;
            const glm::mat4& model = r.gameObject()->transform().localToWorld();
            MeshId mesh = r.meshId_;
            if (r.localSphere_.w >= 0) {
                const glm::vec3 centre(model * glm::vec4(glm::vec3(r.localSphere_), 1));
                const float scale = largestScale(model);
                const float radius = r.localSphere_.w * scale;
                if (!frustum.intersectsSphere(centre, radius)) continue;
                const float away = glm::length(centre - from) - radius;
                mesh = coarserMesh(r, away > 0.01f ? radius * focal / away : 1e9f);
            }
            device_->drawMesh(mesh, model, r.materialForDraw(r.textureId_));
        }
        device_->endCamera();
        pic.drawn = true;
        pic.fingerprint = f.h;
        if (!fromKept) {
            pic.eye = eye;
            pic.turn = turn;
        }
        pic.viewKept = false;
        ++backdropsDrawn_;
    }
    return true;
}

void RenderSystem::findLiveAreas(const CameraDesc& d, int mask) {
    // Only there does what is drawn live need the picture's depth: the less of it is copied,
    // the cheaper the frame.
    liveAreas_.clear();
    const glm::mat4 viewProj = d.projection * d.worldToCamera;
    const Frustum frustum(viewProj);
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool everywhere = false;
    auto cover = [&](const glm::vec3& centre, float radius) {
        const glm::vec4 v = d.worldToCamera * glm::vec4(centre, 1);
        if (-v.z - radius < 0.05f) {  // reaches the camera's plane: anywhere
            everywhere = true;
            return;
        }
        const glm::vec4 c = viewProj * glm::vec4(centre, 1);
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        // A sphere's outline lies within radius / (distance - radius) of its centre.
        const glm::vec2 spread = glm::vec2(d.projection[0][0], d.projection[1][1]) * (radius / (-v.z - radius));
        lo = glm::min(lo, (ndc - spread) * 0.5f + 0.5f);
        hi = glm::max(hi, (ndc + spread) * 0.5f + 0.5f);
    };
    auto close = [&] {
        lo = glm::clamp(lo, glm::vec2(0), glm::vec2(1));
        hi = glm::clamp(hi, glm::vec2(0), glm::vec2(1));
        if (hi.x > lo.x && hi.y > lo.y) liveAreas_.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        lo = glm::vec2(1e9f);
        hi = glm::vec2(-1e9f);
    };
    for (const SceneLists::Layered& e : lists_->meshes) {
        if (!inMask(mask, e.layer)) continue;
        auto& r = static_cast<MeshRenderer&>(*e.component);
        if (inPicture(r)) continue;
        resolve(r);
        if (!r.meshId_) continue;
        if (r.localSphere_.w < 0) {
            everywhere = true;
            break;
        }
        const glm::mat4& model = r.gameObject()->transform().localToWorld();
        const float scale = largestScale(model);
        const glm::vec3 centre(model * glm::vec4(glm::vec3(r.localSphere_), 1));
        if (!frustum.intersectsSphere(centre, r.localSphere_.w * scale)) continue;  // not drawn
        cover(centre, r.localSphere_.w * scale);
        if (everywhere) break;
        // The mesh's box, when wholly before the camera, bounds it tighter than its ball: a flat
        // disc seen from above covers an ellipse, not a circle of its radius.
        glm::vec2 boxLo(1e9f), boxHi(-1e9f);
        bool boxInFront = true;
        for (int k = 0; k < 8 && boxInFront; ++k) {
            const glm::vec3 sign((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : -1.0f);
            const glm::vec4 world = model * glm::vec4(glm::vec3(r.localSphere_) + sign * r.localHalf_, 1);
            const glm::vec4 c = viewProj * world;
            if (c.w < 0.05f) {
                boxInFront = false;
                break;
            }
            const glm::vec2 at = (glm::vec2(c) / c.w) * 0.5f + 0.5f;
            boxLo = glm::min(boxLo, at);
            boxHi = glm::max(boxHi, at);
        }
        if (boxInFront) {
            lo = glm::max(lo, boxLo);
            hi = glm::min(hi, boxHi);
        }
        close();
    }
    for (const SceneLists::Layered& e : lists_->particles) {
        if (everywhere) break;
        if (!inMask(mask, e.layer)) continue;
        for (const Particle& p : static_cast<ParticleSystem&>(*e.component).particles()) cover(p.position, p.size);
        close();
    }
    if (everywhere) liveAreas_.assign(1, Rect{0, 0, 1, 1});
}

void RenderSystem::resolve(MeshRenderer& r) {
    const bool stale = r.resolvedSerial_ != serial_;
    if (stale || r.resolvedMesh_ != r.mesh) {
        r.meshId_ = meshFor(r.mesh);
        r.resolvedMesh_ = r.mesh;
        r.localSphere_ = glm::vec4(0, 0, 0, -1);
        if (const MeshData* m = MeshLibrary::find(r.mesh); m && !m->positions.empty()) {
            const Bounds b = m->bounds();
            r.localSphere_ = glm::vec4(b.centre(), glm::length(b.size()) * 0.5f);
            r.localHalf_ = b.size() * 0.5f;
        }
    }
    // The null device never samples textures, so pictures are not made for it here.
    if (drawsPixels_ && (stale || r.resolvedTexture_ != r.texture)) {
        r.textureId_ = PictureLibrary::texture(r.texture);
        r.resolvedTexture_ = r.texture;
    }
    r.resolvedSerial_ = serial_;
}

MeshId RenderSystem::coarserMesh(MeshRenderer& r, float pixelRadius) {
    const int segments = MeshLibrary::segmentsFor(pixelRadius);
    if (segments >= 24) return r.meshId_;
    auto it = coarse_.find(r.meshId_);
    if (it == coarse_.end()) {
        std::array<MeshId, MeshLibrary::kCoarserSegments.size()> ids{};
        if (MeshLibrary::hasDetailLevels(r.resolvedMesh_))
            for (size_t k = 0; k < ids.size(); ++k)
                ids[k] = meshFor(MeshLibrary::detailName(r.resolvedMesh_, MeshLibrary::kCoarserSegments[k]));
        it = coarse_.emplace(r.meshId_, ids).first;
    }
    const auto& forms = MeshLibrary::kCoarserSegments;
    const MeshId id = it->second[static_cast<size_t>(std::find(forms.begin(), forms.end(), segments) - forms.begin())];
    return id ? id : r.meshId_;
}

MeshId RenderSystem::meshFor(const std::string& name) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) {
        it->second.lastUse = sceneEpoch_;
        return it->second.id;
    }
    MeshEntry entry;
    entry.version = MeshLibrary::revision(name);
    entry.lastUse = sceneEpoch_;
    if (const MeshData* data = MeshLibrary::find(name)) {
        entry.id = device_->createMesh(*data);
    } else if (!warnedMeshes_[name]) {
        warnedMeshes_[name] = true;
        Log::warning("no mesh named '" + name + "'; renderers using it draw nothing");
    }
    meshes_.emplace(name, entry);
    return entry.id;
}

void RenderSystem::endGui() { drawOverlayAndFinish(); }

// ---------------------------------------------------------------- scene changes

void RenderSystem::sceneLoaded() {
    // The scene going is left at the end of its first frame, when what the scene before it
    // left was due to go (a loading screen opens its level at once): it goes now, before the
    // new scene asks for its own.
    if (framesToRelease_ == 1) releaseUnused();
    ++sceneEpoch_;
    ++serial_;        // every renderer resolves again in the first frame, saying what it uses
    coarse_.clear();  // and so does every coarser form of a round mesh
    PictureLibrary::startScene();
    // The load ends this frame; the next one is the new scene's first.
    framesToRelease_ = 2;
    releaseBeforeDrawing_ = true;
}

void RenderSystem::endFrame() {
    if (framesToRelease_ > 0 && --framesToRelease_ == 0) {
        releaseUnused();
        framesToTrim_ = 1;
    } else if (framesToTrim_ > 0 && --framesToTrim_ == 0) {
        // What the scene's first frame drew with (the driver's binned triangles) is held until
        // the next frame sends its own, so it goes back to the system only now.
        giveHeapBack();
    }
}

void RenderSystem::releaseMeshes(bool keepClaimed) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.lastUse == sceneEpoch_ || (keepClaimed && it->second.claimed == sceneEpoch_)) {
            ++it;
            continue;
        }
        if (it->second.id) device_->destroyMesh(it->second.id);
        it = meshes_.erase(it);
    }
    coarse_.clear();
    ++serial_;
}

void RenderSystem::releaseUnused() {
    releaseMeshes(false);
    PictureLibrary::releaseUnused();
    giveHeapBack();
}

void RenderSystem::releaseUnclaimed() {
    // The scene's first frame asks for what it draws as it draws; freed only at the end of
    // that frame, the last scene's meshes and pictures would be held beside the new scene's
    // own while they are made. What the new scene is about to draw is claimed, and kept.
    auto claimMesh = [&](const std::string& name) {
        if (auto it = meshes_.find(name); it != meshes_.end()) it->second.claimed = sceneEpoch_;
    };
    for (const SceneLists::Layered& e : lists_->meshes) {
        const auto& r = static_cast<const MeshRenderer&>(*e.component);
        claimMesh(r.mesh);
        if (MeshLibrary::hasDetailLevels(r.mesh))
            for (int segments : MeshLibrary::kCoarserSegments) claimMesh(MeshLibrary::detailName(r.mesh, segments));
        PictureLibrary::claim(r.texture);
    }
    for (const SceneLists::Layered& e : lists_->particles)
        PictureLibrary::claim(static_cast<const ParticleSystem&>(*e.component).texture);
    if (overlay_) overlay_->claimPictures();
    releaseMeshes(true);
    PictureLibrary::releaseUnclaimed();
}

size_t RenderSystem::liveMeshes() const {
    size_t n = 0;
    for (const auto& [name, entry] : meshes_) n += entry.id != 0;
    return n;
}

void RenderSystem::drawOverlayAndFinish() {
    if (!frameOpen_) device_->beginFrame(Screen::width, Screen::height);
    if (overlay_) overlay_->draw(*device_);
    device_->endFrame();
    frameOpen_ = false;
    if (overlay_) overlay_->frameEnded();
}

void RenderSystem::redraw() {
    render();
    if (overlay_) overlay_->beginRedraw();
    drawOverlayAndFinish();
}

// ---------------------------------------------------------------- render textures

RenderTargetId RenderSystem::ensureTarget(RenderTexture& rt) {
    const glm::ivec2 want{std::max(rt.width, 1), std::max(rt.height, 1)};
    const int depthBits = rt.depth <= 16 ? 16 : 24;
    if (rt.generation_ == generation_ && rt.target_) {
        if (rt.madeSize_ == want && rt.madeDepth_ == depthBits) return rt.target_;
        device_->destroyRenderTarget(rt.target_);
    }
    rt.target_ = device_->createRenderTarget(want.x, want.y, depthBits);
    rt.madeDepth_ = depthBits;
    rt.generation_ = generation_;
    rt.madeSize_ = want;
    if (!rt.target_) Log::warning("render texture on '" + rt.gameObject()->path() + "' could not be made");
    return rt.target_;
}

TextureId RenderSystem::textureOf(RenderTexture& rt) {
    const RenderTargetId id = ensureTarget(rt);
    return id ? device_->renderTargetTexture(id) : 0;
}

void RenderSystem::releaseTarget(RenderTexture& rt) {
    if (rt.generation_ == generation_ && rt.target_) device_->destroyRenderTarget(rt.target_);
    rt.target_ = 0;
    rt.generation_ = 0;
}

}  // namespace eng
