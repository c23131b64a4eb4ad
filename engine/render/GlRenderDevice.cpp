// The OpenGL render device. Sections:
//   state      vertex formats, texture and mesh slots, the sprite batcher, shader variants
//   creation   context checks, shaders and the sprite buffers
//   resources  textures, render targets, meshes
//   cameras    frame start, camera passes, mesh and particle draws, the sorted draw list
//              (opaque meshes of one mesh and material drawn as instances of one draw)
//   overlay    screen quads, frame end, read-back

#include "engine/render/GlRenderDevice.h"
#include "engine/math/Frustum.h"

#include "engine/core/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Font.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShaderSources.h"

namespace eng {
namespace {

// ---- state -----------------------------------------------------------------------------

enum Variant : uint8_t { kLit, kUnlit, kReflective, kWater, kWaterReflective, kVariantCount };
enum Blend : int { kBlendNone, kBlendAlpha, kBlendAdditive };

// The bound texture samples with `filter` and stops at its edges.
void clampedSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::u8vec4 colour;
};
static_assert(sizeof(MeshVertex) == 36);

struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::u8vec4 colour;
};
static_assert(sizeof(SpriteVertex) == 24);

struct TextureSlot {
    GLuint name = 0;
    glm::ivec2 size{0};
    bool mipmaps = false;
    RenderTargetId owner = 0;  // colour of a render target: not updatable or destroyable alone
};

struct MeshSlot {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    glm::vec4 sphere{0};      // bounding sphere in the mesh's space: centre, radius
    bool flatColours = true;  // each triangle's corners have one colour
};

// Which build of the mesh shader a draw uses (see GlShaderSources.h).
struct ShaderKey {
    Variant variant;
    bool plain;   // no picture
    bool folded;  // colours flat over each triangle, and no light per pixel
    bool points;  // point lights reach the mesh
    size_t index() const { return ((static_cast<size_t>(variant) * 2 + plain) * 2 + folded) * 2 + points; }
    std::string defines() const;
};
constexpr size_t kShaderKeys = kVariantCount * 8;

std::string ShaderKey::defines() const {
    static const char* const kVariantDefines[kVariantCount] = {"#define LIT\n", "", "#define LIT\n#define REFLECTIVE\n",
                                                               "#define LIT\n#define WATER\n",
                                                               "#define LIT\n#define WATER\n#define REFLECTIVE\n"};
    std::string text = kVariantDefines[variant];
    if (plain) text += "#define PLAIN\n";
    if (folded) text += "#define FOLDED\n";
    if (points) text += "#define POINT_LIGHTS\n";
    return text;
}

// What one instance of a mesh draw carries (the mesh shader's i* attributes).
struct Instance {
    glm::mat4 model;
    glm::vec3 normalMatrix[3];
    glm::vec4 colour;
    glm::vec4 uvTransform;
};
static_assert(sizeof(Instance) == 132);
constexpr GLuint kInstanceAttribute = 4;  // iModel 4-7, iNormalMatrix 8-10, iColour 11, iUvTransform 12

struct TargetSlot {
    GLuint fbo = 0, depth = 0;
    GLuint depthTexture = 0;  // a backdrop picture's depth and stencil, sampled when it is stretched
    TextureId colour = 0;
    glm::ivec2 size{0};
    bool upsideDown = false;  // a backdrop picture: drawn with its rows in the window's order
};

// Material uniforms in one block so "same as the last draw" is a memcmp.
struct DrawMaterial {
    // colour, uv transform, emission + alpha, specular/refl, proj matrix, shore
    std::array<float, 36> uniforms;
    GLuint texture;
    GLuint reflection;
    Variant variant;
    bool doubleSided;
    bool plain;   // no picture: the white texture would only multiply by one
    bool points;  // lit by a point light that reaches it
};

struct DrawItem {
    float depth;     // camera space z of the mesh's centre (negative in front)
    float distance;  // how far its far side lies: the ground, big and under everything, goes last
    uint32_t mesh;   // slot index
    bool mirrored;   // the model matrix turns the winding round
    glm::mat4 model;
    DrawMaterial material;
};

// Opaque meshes that draw alike: one mesh, one shader, one texture, one culling and the same
// uniforms beyond colour and texture placement (which ride with each instance).
bool sameDraw(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.material.variant == b.material.variant && a.material.texture == b.material.texture &&
           a.material.plain == b.material.plain && a.material.points == b.material.points &&
           a.material.reflection == b.material.reflection && a.material.doubleSided == b.material.doubleSided &&
           a.mirrored == b.mirrored &&
           std::memcmp(a.material.uniforms.data() + 8, b.material.uniforms.data() + 8,
                       sizeof(float) * (a.material.uniforms.size() - 8)) == 0;
}

// Orders opaque meshes so that the alike sit together, nearest first.
bool drawsBefore(const DrawItem& a, const DrawItem& b) {
    if (a.material.variant != b.material.variant) return a.material.variant < b.material.variant;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.material.texture != b.material.texture) return a.material.texture < b.material.texture;
    if (a.material.plain != b.material.plain) return a.material.plain < b.material.plain;
    if (a.material.points != b.material.points) return a.material.points < b.material.points;
    if (a.material.reflection != b.material.reflection) return a.material.reflection < b.material.reflection;
    if (a.material.doubleSided != b.material.doubleSided) return a.material.doubleSided < b.material.doubleSided;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    const int c = std::memcmp(a.material.uniforms.data() + 8, b.material.uniforms.data() + 8,
                              sizeof(float) * (a.material.uniforms.size() - 8));
    if (c != 0) return c < 0;
    return a.distance < b.distance;
}

struct Batch {
    GLuint texture;
    int blend;
    uint32_t first, count;
};

glm::u8vec4 bytes(const glm::vec4& c) { return toBytes(c); }

}  // namespace

struct GlRenderDevice::Impl {
    // The builds of the mesh shader, by ShaderKey::index(); made on first use, the common
    // ones when the device is created.
    std::array<GlProgram, kShaderKeys> programs;
    std::array<bool, kShaderKeys> programFailed{};
    GlProgram sky, sprite, picture, pictureDepth;
    GLuint emptyVao = 0, white = 0;
    GLuint particleVao = 0, particleVbo = 0, overlayVao = 0, overlayVbo = 0, instanceVbo = 0;
    size_t particleCapacity = 0, overlayCapacity = 0, instanceCapacity = 0;

    std::vector<TextureSlot> textures;  // id - 1; name 0 once destroyed
    std::vector<MeshSlot> meshes;
    std::vector<TargetSlot> targets;
    std::vector<MeshVertex> vertexScratch;
    std::vector<uint16_t> index16Scratch;

    bool inCamera = false;
    CameraDesc camera;
    GLuint cameraFbo = 0;
    glm::ivec4 cameraRect{0};    // x, y, width, height of the camera's view in its framebuffer
    glm::ivec4 drawnRect{0};     // the part of it the camera draws (its drawn area, in whole pixels)
    bool scissored = false;      // the drawn rectangle is less than the view: the scissor stays on
    bool drawsNothing = false;   // an empty drawn area: the camera touches no pixel
    bool backdropShown = false;  // the view holds a backdrop picture: no sky behind it
    bool backdropsFail = false;
    bool stencilCopyFails = false;  // the window's depth takes the picture's depth alone
    GLbitfield pendingClear = 0;    // the camera's clear, made before its first draw
    std::vector<glm::ivec4> depthCopies;
    glm::mat4 viewProj{1};
    glm::vec3 cameraPos{0};
    unsigned cameraSerial = 0;
    GLuint targetColour = 0;
    std::array<glm::vec4, CameraDesc::kMaxLights> lightPos{}, lightColour{};
    int directionalCount = 0;
    std::vector<DrawItem> opaque, transparent;
    std::vector<uint32_t> order;
    struct MeshRun {
        uint32_t first, count;  // into `order`
        float distance;         // of its nearest instance
    };
    std::vector<MeshRun> runs;
    std::vector<uint32_t> transparentOrder;
    std::vector<Instance> instances;
    std::vector<SpriteVertex> particleVerts, overlayVerts;
    std::vector<Batch> particleBatches, overlayBatches;

    struct AtlasEntry {
        const Font* font;
        std::shared_ptr<const GlyphAtlas> atlas;
        TextureId texture;
        uint64_t lastUse;
    };
    std::vector<AtlasEntry> atlases;
    TextLayout layout;
    uint64_t frameNumber = 0;
    bool frameDone = false;
    bool screenCleared = false;
    bool errorLogged = false;

    // Tracked GL state; reset at every frame start because other code (Dear ImGui) shares the context.
    GLuint curProgram = 0, curVao = 0;
    GLuint curTex[2] = {0, 0};
    int activeUnit = 0;
    int blend = -1, depthMask = -1, depthTest = -1, cull = -1, frontCW = -1;

    void resetState() {
        curProgram = curVao = 0;
        curTex[0] = curTex[1] = 0;
        activeUnit = -1;
        blend = depthMask = depthTest = cull = frontCW = -1;
        glUseProgram(0);
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDepthFunc(GL_LEQUAL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glCullFace(GL_BACK);
    }
    void useProgram(GLuint p) {
        if (curProgram != p) glUseProgram(curProgram = p);
    }
    void bindVao(GLuint v) {
        if (curVao != v) glBindVertexArray(curVao = v);
    }
    void bindTexture(int unit, GLuint name) {
        if (curTex[unit] == name && activeUnit >= 0) return;
        if (activeUnit != unit) glActiveTexture(GL_TEXTURE0 + (activeUnit = unit));
        glBindTexture(GL_TEXTURE_2D, curTex[unit] = name);
    }
    void setBlend(int mode) {
        if (blend == mode) return;
        if (mode == kBlendNone) {
            glDisable(GL_BLEND);
        } else {
            if (blend <= kBlendNone) glEnable(GL_BLEND);
            if (mode == kBlendAlpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
        blend = mode;
    }
    void setDepth(bool test, bool write) {
        if (depthTest != static_cast<int>(test)) {
            if (test)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            depthTest = test;
        }
        if (depthMask != static_cast<int>(write)) {
            glDepthMask(write ? GL_TRUE : GL_FALSE);
            depthMask = write;
        }
    }
    void setCull(bool on, bool clockwiseFront) {
        if (cull != static_cast<int>(on)) {
            if (on)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            cull = on;
        }
        if (on && frontCW != static_cast<int>(clockwiseFront)) {
            glFrontFace(clockwiseFront ? GL_CW : GL_CCW);
            frontCW = clockwiseFront;
        }
    }

    // Null (logged once) when the build failed: the draw is skipped.
    GlProgram* program(const ShaderKey& key, std::string* error = nullptr) {
        GlProgram& p = programs[key.index()];
        if (p.id()) return &p;
        if (programFailed[key.index()]) return nullptr;
        std::string why;
        const bool built = p.build(glsl::kMeshVertex, glsl::kMeshFragment, key.defines(), &why);
        curProgram = 0;  // building leaves no program in use
        if (built) return &p;
        programFailed[key.index()] = true;
        Log::error("Mesh shader (" + key.defines() + ") did not build: " + why);
        if (error) *error = why;
        return nullptr;
    }

    // The camera's clear waits for its first draw: a backdrop picture may cover it instead.
    void flushClear() {
        if (!pendingClear) return;
        glBindFramebuffer(GL_FRAMEBUFFER, cameraFbo);
        if (!scissored) {  // else the drawn area's scissor is on
            glEnable(GL_SCISSOR_TEST);
            glScissor(cameraRect.x, cameraRect.y, cameraRect.z, cameraRect.w);
        }
        setDepth(true, true);
        const glm::vec4& c = camera.clearColour;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(pendingClear);
        if (!scissored) glDisable(GL_SCISSOR_TEST);
        pendingClear = 0;
    }

    TextureSlot* texture(TextureId id) {
        if (id == 0 || id > textures.size() || textures[id - 1].name == 0) return nullptr;
        return &textures[id - 1];
    }
    GLuint textureName(TextureId id) {
        TextureSlot* t = texture(id);
        return t ? t->name : white;
    }

    // Images are stored bottom row first, so texture coordinate (0, 0) is the picture's
    // bottom-left like the render targets' colour.
    // The smaller levels are made here rather than by glGenerateMipmap: a software driver
    // draws those with a program of its own, and building that program costs a start-up far
    // more than halving the pixels does.
    // The turned-over rows go once the driver has them: kept, they would hold the largest
    // band ever uploaded for the rest of the run.
    void upload(const Image& image, bool mipmaps) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        std::vector<uint8_t> scratch;
        uploadLevel(image, 0, scratch);
        if (mipmaps) {
            Image level;
            const Image* above = &image;
            for (GLint i = 1; above->width > 1 || above->height > 1; ++i) {
                level = above->halved();
                above = &level;
                uploadLevel(level, i, scratch);
            }
        }
    }
    static void uploadLevel(const Image& image, GLint level, std::vector<uint8_t>& scratch) {
        // Turned over a band of rows at a time: turned over whole, a picture's pixels would be
        // held twice while the driver takes them, a picture more at a scene's first frame.
        constexpr size_t kBandBytes = 64 * 1024;
        const size_t rowBytes = static_cast<size_t>(image.width) * 4;
        const int bandRows = static_cast<int>(std::max<size_t>(1, kBandBytes / rowBytes));
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        scratch.resize(rowBytes * std::min(bandRows, image.height));
        for (int top = 0; top < image.height; top += bandRows) {
            const int rows = std::min(bandRows, image.height - top);
            for (int k = 0; k < rows; ++k)
                std::memcpy(scratch.data() + rowBytes * k, image.row(image.height - 1 - (top + k)), rowBytes);
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, top, image.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
        }
    }

    // A colour texture and a depth renderbuffer of these formats in a framebuffer; 0 when the
    // size is out of range or the driver cannot draw into them.
    struct TargetFormat {
        GLint colourInternal;
        GLenum colourFormat;
        GLenum depthStorage;
        GLenum depthAttachment;
        bool depthTexture = false;  // depth and stencil in a texture (sampled), not a renderbuffer
    };
    RenderTargetId makeTarget(int width, int height, const TargetFormat& format) {
        if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
        TargetSlot target;
        target.size = {width, height};
        TextureSlot colour;
        glGenTextures(1, &colour.name);
        bindTexture(0, colour.name);
        clampedSampling(GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, format.colourInternal, width, height, 0, format.colourFormat, GL_UNSIGNED_BYTE,
                     nullptr);
        colour.size = target.size;
        if (format.depthTexture) {
            glGenTextures(1, &target.depthTexture);
            bindTexture(0, target.depthTexture);
            clampedSampling(GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.depthStorage), width, height, 0, GL_DEPTH_STENCIL,
                         GL_UNSIGNED_INT_24_8, nullptr);
            bindTexture(0, 0);
        } else {
            glGenRenderbuffers(1, &target.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, format.depthStorage, width, height);
        }
        glGenFramebuffers(1, &target.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.name, 0);
        if (format.depthTexture)
            glFramebufferTexture2D(GL_FRAMEBUFFER, format.depthAttachment, GL_TEXTURE_2D, target.depthTexture, 0);
        else
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, format.depthAttachment, GL_RENDERBUFFER, target.depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, inCamera ? cameraFbo : 0);
        if (!complete) {
            glDeleteFramebuffers(1, &target.fbo);
            if (target.depth) glDeleteRenderbuffers(1, &target.depth);
            if (target.depthTexture) glDeleteTextures(1, &target.depthTexture);
            glDeleteTextures(1, &colour.name);
            curTex[0] = 0;
            return 0;
        }
        auto id = static_cast<RenderTargetId>(targets.size() + 1);
        colour.owner = id;
        textures.push_back(colour);
        target.colour = static_cast<TextureId>(textures.size());
        targets.push_back(target);
        return id;
    }

    // A glyph atlas as one byte per texel that samples as white with the coverage for alpha,
    // a quarter of the memory of the same picture in four channels.
    TextureId createMask(const GlyphAtlas& atlas) {
        if (atlas.width <= 0 || atlas.height <= 0 ||
            atlas.coverage.size() < static_cast<size_t>(atlas.width) * atlas.height)
            return 0;
        TextureSlot slot;
        glGenTextures(1, &slot.name);
        bindTexture(0, slot.name);
        clampedSampling(GL_LINEAR);
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        // Bottom row first, like every other picture.
        const auto rowBytes = static_cast<size_t>(atlas.width);
        std::vector<uint8_t> rows(rowBytes * atlas.height);
        for (int y = 0; y < atlas.height; ++y)
            std::memcpy(rows.data() + rowBytes * (atlas.height - 1 - y), atlas.coverage.data() + rowBytes * y,
                        rowBytes);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, rows.data());
        slot.size = {atlas.width, atlas.height};
        textures.push_back(slot);
        return static_cast<TextureId>(textures.size());
    }

    void streamSprites(GLuint vao, GLuint vbo, size_t& capacity, const std::vector<SpriteVertex>& verts) {
        bindVao(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        size_t bytesNeeded = verts.size() * sizeof(SpriteVertex);
        if (bytesNeeded > capacity) {
            capacity = std::max(bytesNeeded, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        } else {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytesNeeded), verts.data());
    }

    // Streams the camera's instances once; draws then point their meshes into it.
    void uploadInstances() {
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t bytesNeeded = instances.size() * sizeof(Instance);
        if (bytesNeeded > instanceCapacity) instanceCapacity = std::max(bytesNeeded, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytesNeeded), instances.data());
    }
    // Points the bound mesh's instance attributes at instance `first` of the stream.
    void pointInstances(uint32_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = static_cast<size_t>(first) * sizeof(Instance);
        auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(kInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  at(offsetof(Instance, normalMatrix) + c * sizeof(glm::vec3)));
        glVertexAttribPointer(kInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              at(offsetof(Instance, colour)));
        glVertexAttribPointer(kInstanceAttribute + 8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              at(offsetof(Instance, uvTransform)));
    }

    static void addQuad(std::vector<SpriteVertex>& v, std::vector<Batch>& batches, GLuint texture, int blendMode,
                        const SpriteVertex corners[4]) {
        if (batches.empty() || batches.back().texture != texture || batches.back().blend != blendMode)
            batches.push_back({texture, blendMode, static_cast<uint32_t>(v.size()), 0});
        for (int k : {0, 1, 2, 0, 2, 3}) v.push_back(corners[k]);
        batches.back().count += 6;
    }
};

namespace {

GLuint makeSpriteVao(GLuint& vbo) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, colour)));
    glBindVertexArray(0);
    return vao;
}

}  // namespace

// ---- creation --------------------------------------------------------------------------

GlRenderDevice::GlRenderDevice() : impl_(std::make_unique<Impl>()) {}

GlRenderDevice::~GlRenderDevice() {
    Impl& d = *impl_;
    for (TargetSlot& t : d.targets) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    for (TextureSlot& t : d.textures)
        if (t.name) glDeleteTextures(1, &t.name);
    for (MeshSlot& m : d.meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    GLuint buffers[] = {d.particleVbo, d.overlayVbo, d.instanceVbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {d.emptyVao, d.particleVao, d.overlayVao};
    glDeleteVertexArrays(3, vaos);
    if (d.white) glDeleteTextures(1, &d.white);
}

std::unique_ptr<GlRenderDevice> GlRenderDevice::create(std::string* error) {
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is not available";
        return nullptr;
    }
    std::unique_ptr<GlRenderDevice> device(new GlRenderDevice());
    Impl& d = *device->impl_;
    std::string why;
    // What the towns and menus draw with; the rest is built when a draw first needs it.
    const ShaderKey common[] = {
        {kLit, true, true, false},
        {kLit, false, true, false},
        {kUnlit, true, true, false},
        {kUnlit, false, true, false},
        {kReflective, false, false, false},
        {kWater, false, false, false},
        {kWaterReflective, false, false, false},
    };
    for (const ShaderKey& key : common) {
        if (!d.program(key, &why)) {
            if (error) *error = "mesh shader: " + why;
            return nullptr;
        }
    }
    if (!d.sky.build(glsl::kSkyVertex, glsl::kSkyFragment, "", &why) ||
        !d.sprite.build(glsl::kSpriteVertex, glsl::kSpriteFragment, "", &why) ||
        !d.picture.build(glsl::kPictureVertex, glsl::kPictureFragment, "", &why) ||
        !d.pictureDepth.build(glsl::kPictureVertex, glsl::kPictureDepthFragment, "", &why)) {
        if (error) *error = why;
        return nullptr;
    }
    glGenVertexArrays(1, &d.emptyVao);
    d.particleVao = makeSpriteVao(d.particleVbo);
    d.overlayVao = makeSpriteVao(d.overlayVbo);
    glGenBuffers(1, &d.instanceVbo);
    glGenTextures(1, &d.white);
    glBindTexture(GL_TEXTURE_2D, d.white);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    d.resetState();
    d.opaque.reserve(1024);
    d.transparent.reserve(256);
    d.order.reserve(1024);
    d.instances.reserve(1024);
    return device;
}

std::string GlRenderDevice::describe() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VENDOR) + " / " + str(GL_RENDERER) + " / " + str(GL_VERSION);
}

// ---- resources -------------------------------------------------------------------------

TextureId GlRenderDevice::createTexture(const Image& image, bool repeat, bool mipmaps) {
    Impl& d = *impl_;
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) return 0;
    TextureSlot slot;
    glGenTextures(1, &slot.name);
    d.bindTexture(0, slot.name);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    d.upload(image, mipmaps);
    slot.size = {image.width, image.height};
    slot.mipmaps = mipmaps;
    d.textures.push_back(slot);
    return static_cast<TextureId>(d.textures.size());
}

bool GlRenderDevice::updateTexture(TextureId id, const Image& image) {
    Impl& d = *impl_;
    TextureSlot* t = d.texture(id);
    if (!t || t->owner || image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    d.bindTexture(0, t->name);
    d.upload(image, t->mipmaps);
    t->size = {image.width, image.height};
    return true;
}

void GlRenderDevice::destroyTexture(TextureId id) {
    Impl& d = *impl_;
    TextureSlot* t = d.texture(id);
    if (!t || t->owner) return;
    for (GLuint& bound : d.curTex)
        if (bound == t->name) bound = 0;
    glDeleteTextures(1, &t->name);
    *t = TextureSlot{};
}

glm::ivec2 GlRenderDevice::textureSize(TextureId id) const {
    TextureSlot* t = impl_->texture(id);
    return t ? t->size : glm::ivec2(0);
}

RenderTargetId GlRenderDevice::createRenderTarget(int width, int height, int depthBits) {
    const GLenum depth = depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    const RenderTargetId id = impl_->makeTarget(width, height, {GL_RGBA8, GL_RGBA, depth, GL_DEPTH_ATTACHMENT});
    if (!id && width > 0 && height > 0 && width <= 8192 && height <= 8192)
        Log::warning("Render target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
    return id;
}

TextureId GlRenderDevice::renderTargetTexture(RenderTargetId id) const {
    const Impl& d = *impl_;
    if (id == 0 || id > d.targets.size() || !d.targets[id - 1].fbo) return 0;
    return d.targets[id - 1].colour;
}

void GlRenderDevice::destroyRenderTarget(RenderTargetId id) {
    Impl& d = *impl_;
    if (id == 0 || id > d.targets.size() || !d.targets[id - 1].fbo) return;
    TargetSlot& t = d.targets[id - 1];
    if (d.inCamera && d.camera.target == id) endCamera();
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.depth);
    if (t.depthTexture) {
        if (d.curTex[d.activeUnit >= 0 ? d.activeUnit : 0] == t.depthTexture) d.bindTexture(0, 0);
        glDeleteTextures(1, &t.depthTexture);
    }
    if (TextureSlot* colour = d.texture(t.colour)) {
        colour->owner = 0;
        destroyTexture(t.colour);
    }
    t = TargetSlot{};
}

namespace {

bool fillMesh(const MeshData& mesh, std::vector<MeshVertex>& verts) {
    size_t n = mesh.positions.size();
    for (uint32_t i : mesh.indices)
        if (i >= n) return false;
    verts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        verts[i].position = mesh.positions[i];
        verts[i].normal = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        verts[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
        verts[i].colour = i < mesh.colours.size() ? bytes(mesh.colours[i]) : glm::u8vec4(255);
    }
    return true;
}

}  // namespace

MeshId GlRenderDevice::createMesh(const MeshData& mesh) {
    Impl& d = *impl_;
    if (!fillMesh(mesh, d.vertexScratch)) {
        Log::warning("Mesh refused: an index points past its vertices");
        return 0;
    }
    MeshSlot slot;
    glGenVertexArrays(1, &slot.vao);
    glGenBuffers(1, &slot.vbo);
    glGenBuffers(1, &slot.ibo);
    d.bindVao(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, colour)));
    for (GLuint a = kInstanceAttribute; a < kInstanceAttribute + 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    d.pointInstances(0);
    d.meshes.push_back(slot);
    auto id = static_cast<MeshId>(d.meshes.size());
    updateMesh(id, mesh);
    return id;
}

bool GlRenderDevice::updateMesh(MeshId id, const MeshData& mesh) {
    Impl& d = *impl_;
    if (id == 0 || id > d.meshes.size() || !d.meshes[id - 1].vao) return false;
    if (!fillMesh(mesh, d.vertexScratch)) return false;
    MeshSlot& slot = d.meshes[id - 1];
    d.bindVao(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertexScratch.size() * sizeof(MeshVertex)),
                 d.vertexScratch.data(), GL_STATIC_DRAW);
    if (mesh.positions.size() <= 65536) {
        d.index16Scratch.assign(mesh.indices.begin(), mesh.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.index16Scratch.size() * 2),
                     d.index16Scratch.data(), GL_STATIC_DRAW);
        slot.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4), mesh.indices.data(),
                     GL_STATIC_DRAW);
        slot.indexType = GL_UNSIGNED_INT;
    }
    slot.indexCount = static_cast<GLsizei>(mesh.indices.size());
    slot.flatColours = true;
    const std::vector<MeshVertex>& v = d.vertexScratch;
    for (size_t i = 0; i + 2 < mesh.indices.size() && slot.flatColours; i += 3) {
        const glm::u8vec4 c = v[mesh.indices[i]].colour;
        slot.flatColours = v[mesh.indices[i + 1]].colour == c && v[mesh.indices[i + 2]].colour == c;
    }
    const Bounds b = mesh.bounds();
    slot.sphere = glm::vec4(b.centre(), glm::length(b.size()) * 0.5f);
    return true;
}

void GlRenderDevice::destroyMesh(MeshId id) {
    Impl& d = *impl_;
    if (id == 0 || id > d.meshes.size() || !d.meshes[id - 1].vao) return;
    MeshSlot& slot = d.meshes[id - 1];
    if (d.curVao == slot.vao) d.bindVao(0);
    glDeleteVertexArrays(1, &slot.vao);
    glDeleteBuffers(1, &slot.vbo);
    glDeleteBuffers(1, &slot.ibo);
    slot = MeshSlot{};
}

// ---- cameras ---------------------------------------------------------------------------

void GlRenderDevice::beginFrame(int width, int height) {
    Impl& d = *impl_;
    if (beforeFrame) beforeFrame();
    if (d.inCamera) endCamera();
    frameSize_ = {std::max(width, 0), std::max(height, 0)};
    // A letter-boxed screen is a band of the window: the frame is drawn into it.
    if (Screen::letterBoxed()) {
        windowOrigin_ = {Screen::offsetX, Screen::offsetY};
        windowSize_ = {Screen::windowWidth, Screen::windowHeight};
    } else {
        windowOrigin_ = glm::ivec2(0);
        windowSize_ = frameSize_;
    }
    startStats();
    ++d.frameNumber;
    d.frameDone = false;
    d.overlayVerts.clear();
    d.overlayBatches.clear();
    d.resetState();
    d.screenCleared = false;
}

void GlRenderDevice::clearScreenIfNeeded(bool coveredByCamera) {
    Impl& d = *impl_;
    if (d.screenCleared) return;
    d.screenCleared = true;
    // The camera's own clear or sky paints every pixel of the screen, but not the bars.
    if (coveredByCamera && windowSize_ == frameSize_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize_.x, windowSize_.y);
    d.setDepth(true, true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderDevice::beginCamera(const CameraDesc& camera) {
    Impl& d = *impl_;
    if (d.inCamera) endCamera();
    d.inCamera = true;
    d.camera = camera;
    d.camera.lightCount = std::clamp(camera.lightCount, 0, CameraDesc::kMaxLights);
    d.cameraPos = glm::vec3(glm::inverse(camera.worldToCamera)[3]);
    ++d.cameraSerial;
    ++stats_.cameras;
    d.opaque.clear();
    d.transparent.clear();
    d.particleVerts.clear();
    d.particleBatches.clear();
    // Directional lights first: the shader lights those per vertex and the rest per pixel.
    int slot = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < d.camera.lightCount; ++i) {
            const LightDesc& l = camera.lights[i];
            if ((l.type == LightType::Directional) != (pass == 0)) continue;
            if (l.type == LightType::Directional) {
                glm::vec3 dir = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, -1, 0);
                d.lightPos[slot] = glm::vec4(-dir, 0);
            } else {
                d.lightPos[slot] = glm::vec4(l.position, 1);
            }
            d.lightColour[slot] = glm::vec4(l.colour * l.intensity, std::max(l.range, 1e-3f));
            ++slot;
        }
        if (pass == 0) d.directionalCount = slot;
    }

    glm::ivec2 size = frameSize_;
    GLuint fbo = 0;
    d.targetColour = 0;
    if (camera.target && camera.target <= d.targets.size() && d.targets[camera.target - 1].fbo) {
        const TargetSlot& t = d.targets[camera.target - 1];
        fbo = t.fbo;
        size = t.size;
        d.targetColour = d.textureName(t.colour);
        if (t.upsideDown) {
            d.camera.projection = glm::scale(glm::mat4(1), glm::vec3(1, -1, 1)) * camera.projection;
            d.camera.invertCulling = !camera.invertCulling;
        }
    } else {
        d.camera.target = 0;
        const Rect& v = camera.viewport;
        const Rect& a = camera.drawnArea;
        bool full = v.x <= 0 && v.y <= 0 && v.x + v.w >= 1 && v.y + v.h >= 1 && a.x <= 0 && a.y <= 0 &&
                    a.x + a.w >= 1 && a.y + a.h >= 1;
        clearScreenIfNeeded(full &&
                            (camera.clearMode == ClearMode::Skybox || camera.clearMode == ClearMode::SolidColor));
    }
    d.viewProj = d.camera.projection * d.camera.worldToCamera;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    d.cameraFbo = fbo;
    d.backdropShown = false;
    const glm::ivec2 origin = fbo ? glm::ivec2(0) : windowOrigin_;
    int x = origin.x + static_cast<int>(std::lround(camera.viewport.x * size.x));
    int y = origin.y + static_cast<int>(std::lround(camera.viewport.y * size.y));
    int w = std::max(1, static_cast<int>(std::lround(camera.viewport.w * size.x)));
    int h = std::max(1, static_cast<int>(std::lround(camera.viewport.h * size.y)));
    glViewport(x, y, w, h);
    d.cameraRect = {x, y, w, h};
    // Whole pixels of the drawn area: every pixel it touches, however little.
    const Rect& a = camera.drawnArea;
    auto edge = [](float v, int length, bool up) {
        const float at = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(length);
        return static_cast<int>(up ? std::ceil(at) : std::floor(at));
    };
    const int ax0 = edge(a.x, w, false), ax1 = std::max(ax0, edge(a.x + a.w, w, true));
    const int ay0 = edge(a.y, h, false), ay1 = std::max(ay0, edge(a.y + a.h, h, true));
    d.drawnRect = {x + ax0, y + ay0, ax1 - ax0, ay1 - ay0};
    d.drawsNothing = a.w <= 0 || a.h <= 0 || d.drawnRect.z <= 0 || d.drawnRect.w <= 0;
    d.scissored = !d.drawsNothing && d.drawnRect != d.cameraRect;
    d.pendingClear = 0;
    if (d.drawsNothing) return;
    if (d.scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(d.drawnRect.x, d.drawnRect.y, d.drawnRect.z, d.drawnRect.w);
    }
    GLbitfield clear = 0;
    switch (camera.clearMode) {
        case ClearMode::Skybox:
            clear = GL_DEPTH_BUFFER_BIT;
            break;  // the sky covers every colour left
        case ClearMode::SolidColor:
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case ClearMode::DepthOnly:
            clear = GL_DEPTH_BUFFER_BIT;
            break;
        case ClearMode::Nothing:
            break;
    }
    d.pendingClear = clear;
}

void GlRenderDevice::drawMesh(MeshId mesh, const glm::mat4& model, const Material& material) {
    Impl& d = *impl_;
    if (!d.inCamera || mesh == 0 || mesh > d.meshes.size() || !d.meshes[mesh - 1].vao) return;
    if (d.meshes[mesh - 1].indexCount == 0) return;

    // The water shader's levels 150 and 250 are its blended variants.
    const bool water = material.program == ShaderProgram::Water;
    const int lod = material.shaderLod;
    bool transparent = water ? (lod >= 250 || (lod >= 150 && lod < 200)) : material.transparent;
    std::vector<DrawItem>& queue = transparent ? d.transparent : d.opaque;
    DrawItem& item = queue.emplace_back();
    item.mesh = mesh - 1;
    item.model = model;
    DrawMaterial& m = item.material;
    auto& u = m.uniforms;
    const glm::vec4& c = material.colour;
    u = {c.r,
         c.g,
         c.b,
         c.a,
         material.textureOffset.x,
         material.textureOffset.y,
         material.textureScale.x,
         material.textureScale.y,
         material.emission.r,
         material.emission.g,
         material.emission.b,
         material.getFloat("_Alpha", 1.0f),
         material.getFloat("_Specular", 0.2f),
         std::max(material.getFloat("_Shininess", 24.0f), 1.0f),
         material.getFloat("_ReflectionIntensity", 0.5f),
         material.doubleSided ? 1.0f : 0.0f};
    std::fill(u.begin() + 16, u.end(), 0.0f);
    if (water) u[32] = material.getFloat("_ShoreLineIntensity", 4.8f);
    m.texture = d.textureName(material.mainTexture);
    m.reflection = 0;
    m.variant = water ? kWater : material.unlit ? kUnlit : kLit;
    m.doubleSided = material.doubleSided;
    if (material.shaderLod >= 200) {
        auto t = material.textures.find("_ReflectionTex");
        // A camera drawing into the reflection texture cannot also sample it.
        if (t != material.textures.end() && d.texture(t->second) && d.textureName(t->second) != d.targetColour) {
            m.variant = water ? kWaterReflective : kReflective;
            m.reflection = d.textureName(t->second);
            auto p = material.matrices.find("_ProjMatrix");
            glm::mat4 proj = p != material.matrices.end() ? p->second : glm::mat4(1);
            std::memcpy(u.data() + 16, glm::value_ptr(proj), 16 * sizeof(float));
        }
    }
    m.plain = m.texture == d.white && m.variant <= kUnlit;
    item.depth = (d.camera.worldToCamera * model[3]).z;
    const glm::vec4& sphere = d.meshes[item.mesh].sphere;
    const glm::vec3 centre = glm::vec3(model * glm::vec4(glm::vec3(sphere), 1));
    const float scale = largestScale(model);
    const float radius = sphere.w * scale;
    item.distance = -(d.camera.worldToCamera * glm::vec4(centre, 1)).z + radius;
    // Point lights are lit per pixel, so only meshes within a light's range pay for them.
    m.points = false;
    if (m.variant != kUnlit) {
        for (int i = d.directionalCount; i < d.camera.lightCount && !m.points; ++i) {
            const float reach = d.lightColour[i].a + radius;
            const glm::vec3 apart = glm::vec3(d.lightPos[i]) - centre;
            m.points = glm::dot(apart, apart) < reach * reach;
        }
    }
    item.mirrored = glm::determinant(glm::mat3(model)) < 0;
}

RenderTargetId GlRenderDevice::createBackdropTarget(int width, int height) {
    Impl& d = *impl_;
    // The picture is copied into the window's framebuffer every frame. A driver copies memory
    // instead of drawing a textured quad only when nothing needs converting: the window's own
    // pixel layout (blue first), its depth and stencil kept together, its rows top down (the
    // picture is drawn upside down and read back from the top, see beginCamera) and, for
    // colour, no filtering. A picture drawn smaller than the view is stretched by drawing it
    // (see drawBackdrop), so its depth is a texture. Made in those forms at once: a target made
    // in others and given these after holds both until the driver lets go of the first.
    const RenderTargetId id = d.makeTarget(
        width, height, {GL_RGBA, GL_BGRA, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, /*depthTexture=*/true});
    if (id) d.targets[id - 1].upsideDown = true;
    return id;
}

bool GlRenderDevice::drawBackdrop(RenderTargetId source, std::span<const Rect> depthAreas) {
    Impl& d = *impl_;
    if (!d.inCamera || d.backdropsFail || source == 0 || source > d.targets.size() || !d.targets[source - 1].fbo ||
        source == d.camera.target)
        return false;
    const TargetSlot& t = d.targets[source - 1];
    while (glGetError() != GL_NO_ERROR) {
    }
    const glm::ivec4& r = d.cameraRect;
    const bool sameSize = t.size == glm::ivec2(r.z, r.w);
    const int height = t.size.y;

    // Whole pixels of the picture around each area, merged where they overlap.
    std::vector<glm::ivec4>& copies = d.depthCopies;  // x0, y0, x1, y1
    copies.clear();
    for (const Rect& a : depthAreas) {
        if (a.w <= 0 || a.h <= 0) continue;
        glm::ivec4 c(std::max(0, static_cast<int>(std::floor(a.x * t.size.x)) - 1),
                     std::max(0, static_cast<int>(std::floor(a.y * t.size.y)) - 1),
                     std::min(t.size.x, static_cast<int>(std::ceil((a.x + a.w) * t.size.x)) + 1),
                     std::min(t.size.y, static_cast<int>(std::ceil((a.y + a.h) * t.size.y)) + 1));
        if (c.x >= c.z || c.y >= c.w) continue;
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t k = 0; k < copies.size(); ++k) {
                const glm::ivec4& o = copies[k];
                if (o.x >= c.z || c.x >= o.z || o.y >= c.w || c.y >= o.w) continue;
                c = glm::ivec4(std::min(c.x, o.x), std::min(c.y, o.y), std::max(c.z, o.z), std::max(c.w, o.w));
                copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(k));
                merged = true;
                break;
            }
        }
        copies.push_back(c);
    }

    bool copied = true;
    if (sameSize) {
        // Copied as memory. The picture's rows lie upside down (see createBackdropTarget): a
        // source edge at height y of the view is the picture's edge size.y - y.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.cameraFbo);
        glBlitFramebuffer(0, height, t.size.x, 0, r.x, r.y, r.x + r.z, r.y + r.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        copied = glGetError() == GL_NO_ERROR;
        auto copyDepth = [&](GLbitfield mask) {
            for (const glm::ivec4& c : copies)
                glBlitFramebuffer(c.x, height - c.y, c.z, height - c.w, r.x + c.x, r.y + c.y, r.x + c.z, r.y + c.w,
                                  mask, GL_NEAREST);
            return glGetError() == GL_NO_ERROR;
        };
        // Stencil travels along only so that the copy is a plain one; nothing reads it.
        const bool withStencil = copied && !d.stencilCopyFails;
        if (withStencil && !copyDepth(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)) d.stencilCopyFails = true;
        if (copied && (!withStencil || d.stencilCopyFails)) copied = copyDepth(GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, d.cameraFbo);
        if (copied) {
            stats_.copiedColourPixels += r.z * r.w;
            for (const glm::ivec4& c : copies) stats_.copiedDepthPixels += (c.z - c.x) * (c.w - c.y);
        }
    } else if (t.depthTexture && d.picture.id() && d.pictureDepth.id()) {
        // Stretched by drawing it into the camera's own view: a driver's stretching copy sets up a
        // framebuffer and a program of its own, and hands the frame drawn so far to its threads.
        d.setBlend(kBlendNone);
        d.setCull(false, true);
        d.bindVao(d.emptyVao);
        auto stretch = [&](GlProgram& program, GLuint texture, const glm::vec4& area) {
            d.useProgram(program.id());
            d.bindTexture(0, texture);
            glUniform4fv(program.location(GlUniform::Area), 1, glm::value_ptr(area));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            ++stats_.drawCalls;
            stats_.triangles += 2;
        };
        d.setDepth(false, false);
        stretch(d.picture, d.textureName(t.colour), glm::vec4(0, 0, 1, 1));
        if (!copies.empty()) {
            d.setDepth(true, true);
            glDepthFunc(GL_ALWAYS);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            const glm::vec2 size(t.size);
            for (const glm::ivec4& c : copies)
                stretch(d.pictureDepth, t.depthTexture,
                        glm::vec4(glm::vec2(c.x, c.y) / size, glm::vec2(c.z, c.w) / size));
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthFunc(GL_LEQUAL);
        }
        copied = glGetError() == GL_NO_ERROR;
    } else {
        copied = false;
    }
    if (!copied || glGetError() != GL_NO_ERROR) {
        // The window's depth buffer is not one a picture's depth can be copied into.
        d.backdropsFail = true;
        Log::warning("Backdrop pictures cannot be shown here; menus draw their scenery every frame");
        return false;
    }
    // Colour is all the picture's, and depth is needed only where things are drawn over it.
    d.pendingClear = 0;
    d.backdropShown = true;
    return true;
}

void GlRenderDevice::drawParticles(std::span<const Particle> particles, TextureId texture, bool additive) {
    Impl& d = *impl_;
    if (!d.inCamera || particles.empty()) return;
    const glm::mat4& v = d.camera.worldToCamera;
    glm::vec3 right(v[0][0], v[1][0], v[2][0]);
    glm::vec3 up(v[0][1], v[1][1], v[2][1]);
    GLuint name = d.textureName(texture);
    int mode = additive ? kBlendAdditive : kBlendAlpha;
    for (const Particle& p : particles) {
        float half = p.size * 0.5f;
        float a = glm::radians(p.rotation);
        float cs = std::cos(a) * half, sn = std::sin(a) * half;
        glm::vec3 r = right * cs + up * sn;
        glm::vec3 u = up * cs - right * sn;
        glm::u8vec4 col = bytes(p.colour);
        SpriteVertex corners[4] = {
            {p.position - r - u, {0, 0}, col},
            {p.position + r - u, {1, 0}, col},
            {p.position + r + u, {1, 1}, col},
            {p.position - r + u, {0, 1}, col},
        };
        Impl::addQuad(d.particleVerts, d.particleBatches, name, mode, corners);
    }
    stats_.particles += static_cast<int>(particles.size());
}

void GlRenderDevice::endCamera() {
    Impl& d = *impl_;
    if (!d.inCamera) return;
    d.flushClear();
    d.inCamera = false;
    if (d.drawsNothing) {
        if (d.camera.target) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    bool baseClockwise = !d.camera.invertCulling;

    // A run of instances of one mesh with the material of `item`, from instance `first`.
    auto draw = [&](const DrawItem& item, uint32_t first, uint32_t count) {
        const MeshSlot& mesh = d.meshes[item.mesh];
        const DrawMaterial& material = item.material;
        const bool folded = mesh.flatColours && !material.points && material.variant <= kUnlit;
        GlProgram* built = d.program({material.variant, material.plain, folded, material.points});
        if (!built) return;
        GlProgram& prog = *built;
        d.useProgram(prog.id());
        if (prog.cameraSerial != d.cameraSerial) {
            prog.cameraSerial = d.cameraSerial;
            glUniformMatrix4fv(prog.location(GlUniform::ViewProj), 1, GL_FALSE, glm::value_ptr(d.viewProj));
            glUniform3fv(prog.location(GlUniform::CameraPos), 1, glm::value_ptr(d.cameraPos));
            glm::vec4 fog(d.camera.fogColour, std::max(d.camera.fogDensity, 0.0f));
            glUniform4fv(prog.location(GlUniform::Fog), 1, glm::value_ptr(fog));
            if (prog.location(GlUniform::Ambient) >= 0) {
                glUniform3fv(prog.location(GlUniform::Ambient), 1, glm::value_ptr(d.camera.ambient));
                glUniform1i(prog.location(GlUniform::LightCount), d.camera.lightCount);
                glUniform1i(prog.location(GlUniform::DirectionalCount), d.directionalCount);
                if (d.camera.lightCount > 0) {
                    glUniform4fv(prog.location(GlUniform::LightPos), d.camera.lightCount,
                                 glm::value_ptr(d.lightPos[0]));
                    glUniform4fv(prog.location(GlUniform::LightColour), d.camera.lightCount,
                                 glm::value_ptr(d.lightColour[0]));
                }
            }
        }
        // Colour and texture placement (the first eight) travel with the instances.
        const auto& u = item.material.uniforms;
        constexpr size_t kShared = 8;
        if (!prog.materialValid || std::memcmp(prog.lastMaterial.data() + kShared, u.data() + kShared,
                                               sizeof(float) * (u.size() - kShared)) != 0) {
            prog.materialValid = true;
            prog.lastMaterial = u;
            glUniform4fv(prog.location(GlUniform::Emission), 1, &u[8]);
            if (prog.location(GlUniform::Specular) >= 0) glUniform4fv(prog.location(GlUniform::Specular), 1, &u[12]);
            if (prog.location(GlUniform::Reflection) >= 0) {
                glUniform1f(prog.location(GlUniform::Reflection), u[14]);
                glUniformMatrix4fv(prog.location(GlUniform::ProjMatrix), 1, GL_FALSE, &u[16]);
            }
            if (prog.location(GlUniform::Shore) >= 0) glUniform1f(prog.location(GlUniform::Shore), u[32]);
        }
        d.bindTexture(0, item.material.texture);
        if (item.material.reflection) d.bindTexture(1, item.material.reflection);
        d.setCull(!item.material.doubleSided, item.mirrored ? !baseClockwise : baseClockwise);
        d.bindVao(mesh.vao);
        d.pointInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        stats_.meshes += static_cast<int>(count);
        stats_.triangles += mesh.indexCount / 3 * static_cast<int>(count);
    };
    auto addInstance = [&](const DrawItem& item) {
        Instance& in = d.instances.emplace_back();
        in.model = item.model;
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
        for (int c = 0; c < 3; ++c) in.normalMatrix[c] = normalMatrix[c];
        const auto& u = item.material.uniforms;
        in.colour = glm::vec4(u[0], u[1], u[2], u[3]);
        in.uvTransform = glm::vec4(u[4], u[5], u[6], u[7]);
    };
    for (GlProgram& p : d.programs) p.materialValid = false;

    // Opaque: meshes drawn alike become one draw of instances, nearest first; the draws go
    // by shader, then nearest first (software rasterisers skip shading hidden pixels only
    // when the nearer surface came first).
    d.order.resize(d.opaque.size());
    for (uint32_t i = 0; i < d.order.size(); ++i) d.order[i] = i;
    std::sort(d.order.begin(), d.order.end(),
              [&](uint32_t a, uint32_t b) { return drawsBefore(d.opaque[a], d.opaque[b]); });
    d.runs.clear();
    for (uint32_t k = 0; k < d.order.size(); ++k) {
        const DrawItem& item = d.opaque[d.order[k]];
        if (d.runs.empty() || !sameDraw(d.opaque[d.order[d.runs.back().first]], item))
            d.runs.push_back({k, 0, item.distance});
        ++d.runs.back().count;
    }
    std::stable_sort(d.runs.begin(), d.runs.end(), [&](const Impl::MeshRun& a, const Impl::MeshRun& b) {
        const Variant va = d.opaque[d.order[a.first]].material.variant;
        const Variant vb = d.opaque[d.order[b.first]].material.variant;
        return va != vb ? va < vb : a.distance < b.distance;
    });
    // Transparent meshes, back to front, one instance each.
    d.transparentOrder.resize(d.transparent.size());
    if (!d.transparent.empty()) {
        for (uint32_t i = 0; i < d.transparentOrder.size(); ++i) d.transparentOrder[i] = i;
        // Camera space looks down -z: the most negative depth is the farthest, drawn first.
        std::stable_sort(d.transparentOrder.begin(), d.transparentOrder.end(),
                         [&](uint32_t a, uint32_t b) { return d.transparent[a].depth < d.transparent[b].depth; });
    }
    d.instances.clear();
    for (const Impl::MeshRun& run : d.runs)
        for (uint32_t k = run.first; k < run.first + run.count; ++k) addInstance(d.opaque[d.order[k]]);
    for (uint32_t i : d.transparentOrder) addInstance(d.transparent[i]);
    d.uploadInstances();

    d.setBlend(kBlendNone);
    d.setDepth(true, true);
    uint32_t next = 0;
    for (const Impl::MeshRun& run : d.runs) {
        draw(d.opaque[d.order[run.first]], next, run.count);
        next += run.count;
    }

    // The sky fills only what opaque meshes left at the far plane (a backdrop holds its own).
    if (d.camera.clearMode == ClearMode::Skybox && !d.backdropShown) {
        d.useProgram(d.sky.id());
        glm::mat4 rotation = glm::mat4(glm::mat3(d.camera.worldToCamera));
        glm::mat4 inv = glm::inverse(d.camera.projection * rotation);
        glUniformMatrix4fv(d.sky.location(GlUniform::InvViewProj), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(d.sky.location(GlUniform::Zenith), 1, glm::value_ptr(d.camera.sky.zenith));
        glUniform3fv(d.sky.location(GlUniform::Horizon), 1, glm::value_ptr(d.camera.sky.horizon));
        glUniform3fv(d.sky.location(GlUniform::Ground), 1, glm::value_ptr(d.camera.sky.ground));
        d.setDepth(true, false);
        d.setCull(false, true);
        d.bindVao(d.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
    }

    if (!d.transparent.empty()) {
        d.setBlend(kBlendAlpha);
        d.setDepth(true, false);
        for (uint32_t i : d.transparentOrder) draw(d.transparent[i], next++, 1);
    }

    if (!d.particleBatches.empty()) {
        d.streamSprites(d.particleVao, d.particleVbo, d.particleCapacity, d.particleVerts);
        d.useProgram(d.sprite.id());
        glUniformMatrix4fv(d.sprite.location(GlUniform::ViewProj), 1, GL_FALSE, glm::value_ptr(d.viewProj));
        d.setDepth(true, false);
        d.setCull(false, true);
        for (const Batch& b : d.particleBatches) {
            d.setBlend(b.blend);
            d.bindTexture(0, b.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++stats_.drawCalls;
        }
    }
    d.setDepth(true, true);
    if (d.scissored) glDisable(GL_SCISSOR_TEST);
    if (d.camera.target) glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- overlay ---------------------------------------------------------------------------

// Pictures and texts parked beside the screen (pages waiting to slide in) would cost the
// rasteriser their vertices and nothing else.
bool GlRenderDevice::besideFrame(float x0, float y0, float x1, float y1) const {
    return std::max(x0, x1) <= 0 || std::min(x0, x1) >= static_cast<float>(frameSize_.x) || std::max(y0, y1) <= 0 ||
           std::min(y0, y1) >= static_cast<float>(frameSize_.y);
}

void GlRenderDevice::drawScreenQuad(const Rect& r, TextureId texture, const glm::vec4& colour, const Rect& uv) {
    Impl& d = *impl_;
    if (besideFrame(r.x, r.y, r.x + r.w, r.y + r.h)) return;
    glm::u8vec4 c = bytes(colour);
    SpriteVertex corners[4] = {
        {{r.x, r.y, 0}, {uv.x, uv.y}, c},
        {{r.x + r.w, r.y, 0}, {uv.x + uv.w, uv.y}, c},
        {{r.x + r.w, r.y + r.h, 0}, {uv.x + uv.w, uv.y + uv.h}, c},
        {{r.x, r.y + r.h, 0}, {uv.x, uv.y + uv.h}, c},
    };
    Impl::addQuad(d.overlayVerts, d.overlayBatches, d.textureName(texture), kBlendAlpha, corners);
    ++stats_.overlayQuads;
}

void GlRenderDevice::drawText(std::string_view utf8, glm::vec2 pos, float pixelSize, const glm::vec4& colour,
                              TextAnchor anchor, bool bold, const TextEffects& effects) {
    Impl& d = *impl_;
    const Font* f = font(bold);
    if (!f || pixelSize <= 0 || utf8.empty()) return;
    int atlasSize = Font::atlasSizeFor(pixelSize);
    Impl::AtlasEntry* entry = nullptr;
    for (Impl::AtlasEntry& e : d.atlases)
        if (e.font == f && e.atlas->pixelSize == atlasSize) entry = &e;
    if (!entry) {
        if (d.atlases.size() >= 16) {
            auto oldest = std::min_element(d.atlases.begin(), d.atlases.end(),
                                           [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
            destroyTexture(oldest->texture);
            d.atlases.erase(oldest);
        }
        auto atlas = f->atlas(atlasSize);
        TextureId tex = d.createMask(*atlas);
        entry = &d.atlases.emplace_back(Impl::AtlasEntry{f, atlas, tex, 0});
    }
    entry->lastUse = d.frameNumber;
    const GlyphAtlas& atlas = *entry->atlas;
    GLuint texName = d.textureName(entry->texture);

    f->layout(utf8, pixelSize, anchor, d.layout);
    glm::vec2 box = d.layout.size;
    int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float left = pos.x - box.x * 0.5f * column;
    float top = pos.y + box.y * 0.5f * row;
    float k = pixelSize / static_cast<float>(atlas.pixelSize);
    bool snap = std::abs(k - 1.0f) < 1e-3f;
    if (snap) {
        left = std::round(left);
        top = std::round(top);
    }
    float invW = 1.0f / static_cast<float>(atlas.width), invH = 1.0f / static_cast<float>(atlas.height);

    auto pass = [&](glm::vec2 offset, const glm::vec4& tint) {
        glm::u8vec4 c = bytes(tint);
        for (const PlacedGlyph& g : d.layout.glyphs) {
            if (g.codepoint == U' ') continue;
            int gi = atlas.find(g.codepoint);
            if (gi < 0) continue;
            const GlyphAtlas::Glyph& glyph = atlas.glyphs[gi];
            float penX = snap ? std::round(g.pen.x) : g.pen.x;
            float penY = snap ? std::round(g.pen.y) : g.pen.y;
            float x0 = left + offset.x + penX + glyph.offsetMin.x * k;
            float x1 = left + offset.x + penX + glyph.offsetMax.x * k;
            float yTop = top + offset.y - (penY + glyph.offsetMin.y * k);
            float yBottom = top + offset.y - (penY + glyph.offsetMax.y * k);
            if (besideFrame(x0, yBottom, x1, yTop)) continue;
            float s0 = glyph.atlasMin.x * invW, s1 = glyph.atlasMax.x * invW;
            float tTop = 1.0f - glyph.atlasMin.y * invH, tBottom = 1.0f - glyph.atlasMax.y * invH;
            SpriteVertex corners[4] = {
                {{x0, yBottom, 0}, {s0, tBottom}, c},
                {{x1, yBottom, 0}, {s1, tBottom}, c},
                {{x1, yTop, 0}, {s1, tTop}, c},
                {{x0, yTop, 0}, {s0, tTop}, c},
            };
            Impl::addQuad(d.overlayVerts, d.overlayBatches, texName, kBlendAlpha, corners);
            ++stats_.overlayQuads;
        }
    };
    if (effects.shadowOffset != glm::vec2(0) && effects.shadowColour.a > 0)
        pass(effects.shadowOffset, effects.shadowColour);
    if (effects.outlineWidth > 0 && effects.outlineColour.a > 0) {
        int steps = effects.outlineWidth > 2 ? 16 : 8;
        for (int i = 0; i < steps; ++i) {
            float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
            pass(glm::vec2(std::cos(a), std::sin(a)) * effects.outlineWidth, effects.outlineColour);
        }
    }
    pass(glm::vec2(0), colour);
    ++stats_.texts;
}

void GlRenderDevice::endFrame() {
    Impl& d = *impl_;
    if (d.inCamera) endCamera();
    clearScreenIfNeeded(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(windowOrigin_.x, windowOrigin_.y, frameSize_.x, frameSize_.y);
    if (!d.overlayBatches.empty() && frameSize_.x > 0 && frameSize_.y > 0) {
        d.streamSprites(d.overlayVao, d.overlayVbo, d.overlayCapacity, d.overlayVerts);
        d.useProgram(d.sprite.id());
        glm::mat4 ortho =
            glm::ortho(0.0f, static_cast<float>(frameSize_.x), 0.0f, static_cast<float>(frameSize_.y), -1.0f, 1.0f);
        glUniformMatrix4fv(d.sprite.location(GlUniform::ViewProj), 1, GL_FALSE, glm::value_ptr(ortho));
        d.setDepth(false, false);
        d.setCull(false, true);
        for (const Batch& b : d.overlayBatches) {
            d.setBlend(b.blend);
            d.bindTexture(0, b.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++stats_.drawCalls;
        }
    }
    // Leave the context as other users of it (Dear ImGui) expect to find it.
    d.setDepth(true, true);
    d.setBlend(kBlendNone);
    d.useProgram(0);
    d.bindVao(0);
    d.bindTexture(0, 0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR && !d.errorLogged) {
        d.errorLogged = true;
        Log::warning("OpenGL error " + std::to_string(err) + " during a frame");
    }
    d.frameDone = true;
    finishStats();
}

bool GlRenderDevice::frameDrawn() const { return impl_->frameDone; }

bool GlRenderDevice::readPixels(Image& out) {
    Impl& d = *impl_;
    if (!d.frameDone || windowSize_.x <= 0 || windowSize_.y <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Into the caller's pixels when they are the right size: a copy of every shown frame
    // would otherwise be made beside the last one.
    if (out.width != windowSize_.x || out.height != windowSize_.y ||
        out.pixels.size() != static_cast<size_t>(windowSize_.x) * windowSize_.y * 4)
        out = Image(windowSize_.x, windowSize_.y);
    glReadPixels(0, 0, windowSize_.x, windowSize_.y, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    out.flipVertically();
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
