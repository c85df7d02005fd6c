#include "platform/gl/gl_renderer.h"

#include "platform/gl/gl_api.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>
#include <tuple>
#include <variant>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/frustum.h"
#include "platform/gl/gl_objects.h"
#include "platform/gl/gpu_cache.h"
#include "platform/gl/shaders.h"
#include "platform/gl/ui_geometry.h"
#include "platform/gl/vertex_batch.h"
#include "platform/platform_log.h"

namespace platform::gl {

namespace {

constexpr std::uint64_t kDropIdleEvery = 60;
// Camera indices from here on name the instance buffers of still pictures.
constexpr std::size_t kStillBuffers = 1u << 20;

struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::mat3 normal;  // turns the mesh's normals: the model's inverse transpose, worked out once here
};

Instance InstanceOf(const engine::DrawMesh& draw) {
    return {draw.model, draw.color, glm::transpose(glm::inverse(glm::mat3(draw.model)))};
}

// Meshes drawn together in one instanced call share all of these.
struct MeshKey {
    std::uint64_t mesh;
    int subMesh;
    std::uint64_t texture;
    bool lit;
    bool mirrored;  // turned inside out by its matrix: its front faces wind the other way
    bool operator<(const MeshKey& other) const {
        return std::tie(mesh, subMesh, texture, lit, mirrored) <
               std::tie(other.mesh, other.subMesh, other.texture, other.lit, other.mirrored);
    }
    bool operator==(const MeshKey& other) const {
        return mesh == other.mesh && subMesh == other.subMesh && texture == other.texture && lit == other.lit &&
               mirrored == other.mirrored;
    }
};

bool Mirrors(const glm::mat4& model) { return glm::determinant(glm::mat3(model)) < 0.0f; }

MeshKey KeyOf(const engine::DrawMesh& draw) {
    return {draw.mesh->id, draw.subMesh, draw.texture ? draw.texture->id : 0, draw.lit, Mirrors(draw.model)};
}

struct MeshGroup {
    const engine::DrawMesh* first = nullptr;  // mesh, texture and lighting of the group
    std::vector<Instance> instances;
    bool seeThrough = false;  // some instance's colour lets what is behind it through
    float nearest = 0.0f;     // distance from the eye to the nearest instance
};

// Instance data stays on the GPU between frames: a camera's group that draws
// the same instances as last time sends nothing.
struct InstanceBuffer {
    BufferHandle buffer;
    std::vector<Instance> sent;
    std::uint64_t lastUsed = 0;
};

bool SameInstances(const std::vector<Instance>& a, const std::vector<Instance>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Instance)) == 0);
}

// A colour that adds nothing to the picture.
bool Invisible(const glm::vec4& color) { return !(color.a > 0.0f); }

float QuadArea(const std::array<glm::vec2, 4>& c) {
    const auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
    return 0.5f * std::abs(cross(c[0], c[1]) + cross(c[1], c[2]) + cross(c[2], c[3]) + cross(c[3], c[0]));
}

bool CoversScreen(const std::array<glm::vec2, 4>& c, int width, int height) {
    constexpr float kSlack = 0.01f;
    // Upright only: top-left, top-right, bottom-right, bottom-left on the screen's axes.
    const bool upright = std::abs(c[0].y - c[1].y) < kSlack && std::abs(c[3].y - c[2].y) < kSlack &&
                         std::abs(c[0].x - c[3].x) < kSlack && std::abs(c[1].x - c[2].x) < kSlack;
    if (!upright) return false;
    const float left = std::min(c[0].x, c[1].x), right = std::max(c[0].x, c[1].x);
    const float top = std::min(c[0].y, c[3].y), bottom = std::max(c[0].y, c[3].y);
    return left <= kSlack && top <= kSlack && right >= static_cast<float>(width) - kSlack &&
           bottom >= static_cast<float>(height) - kSlack;
}

// A 64-bit fingerprint of plain bytes, eight at a time: equal draws and cameras give equal ones.
class Fingerprint {
public:
    template <class T>
    Fingerprint& Add(const T& value) {
        unsigned char bytes[(sizeof(T) + 7) / 8 * 8] = {};
        std::memcpy(bytes, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof bytes; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            _hash = (_hash ^ word) * 1099511628211ull;
            _hash ^= _hash >> 29;
        }
        return *this;
    }
    std::uint64_t value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ull;
};

std::uint64_t DrawFingerprint(const engine::DrawMesh& draw) {
    Fingerprint f;
    f.Add(draw.mesh->id).Add(draw.subMesh).Add(draw.texture ? draw.texture->id : 0).Add(draw.lit);
    return f.Add(draw.model).Add(draw.color).value();
}

std::uint64_t CameraFingerprint(const engine::CameraView& camera, int width, int height) {
    Fingerprint f;
    f.Add(camera.view).Add(camera.projection).Add(camera.viewport).Add(camera.clearColor).Add(camera.ambient);
    f.Add(width).Add(height).Add(camera.lights.size());
    for (const engine::DrawLight& light : camera.lights) {
        f.Add(light.kind).Add(light.position).Add(light.direction).Add(light.color).Add(light.intensity);
    }
    return f.value();
}

// A rectangle of screen pixels, x and y from the bottom left, as the scissor takes it.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Touches(const PixelRect& o) const { return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect Joined(const PixelRect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// What a still camera drew of the things that did not move, kept as a
// picture with its depth. While the camera stands still, a frame copies it
// and draws only what moved since. When a thing in it moves or goes, or
// enough things have come to rest outside it, the part of the picture they
// cover is drawn again; all of it when that part is most of the screen.
struct StillPicture {
    static constexpr std::uint64_t kRestFrames = 10;  // unchanged this long = at rest
    FramebufferHandle fbo;
    RenderbufferHandle color, depth;
    int width = 0, height = 0;
    bool broken = false;  // the driver cannot copy it onto the screen: never used again
    bool valid = false;
    std::uint64_t cameraKey = 0;                       // of the picture held
    struct Held {
        std::uint64_t fingerprint;
        PixelRect rect;  // where it lies on the screen
        bool operator<(const Held& o) const { return fingerprint < o.fingerprint; }
    };
    std::vector<Held> held;  // what is drawn into it, sorted by fingerprint
    std::uint64_t lastCameraKey = 0;
    // Fingerprint and the first frame it was seen unchanged, sorted by fingerprint.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> restingSince;
};

// A flat picture seen this close to edge-on (the sine of the angle between
// its plane and the eye) shows only as a sliver of its edge: a stray line
// across the view, as the reward turning on its stand right under the board
// camera would draw over the board and the buttons.
constexpr float kEdgeOnSine = 0.139f;  // eight degrees

bool SeenEdgeOn(const engine::DrawSprite& sprite, const glm::vec3& eye) {
    const glm::vec3 normal = glm::cross(glm::vec3(sprite.model[0]), glm::vec3(sprite.model[1]));
    const glm::vec3 toEye = eye - glm::vec3(sprite.model[3]);
    const float lengths = glm::length(normal) * glm::length(toEye);
    return lengths > 0.0f && std::abs(glm::dot(normal, toEye)) < kEdgeOnSine * lengths;
}

std::array<glm::vec3, 4> SpriteCorners(const engine::DrawSprite& sprite) {
    const glm::vec2 lo = -sprite.pivot * sprite.size;
    const glm::vec2 hi = (glm::vec2(1.0f) - sprite.pivot) * sprite.size;
    const auto at = [&](float x, float y) { return glm::vec3(sprite.model * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y), at(lo.x, hi.y)};
}

struct Uniforms {
    GLint viewProjection = -1, texture = -1, targetTexture = -1, lit = -1, ambient = -1, lightDirection = -1,
          lightColor = -1;
};

struct Light {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{0.0f};
};

Light MainLight(const engine::CameraView& camera) {
    for (const engine::DrawLight& light : camera.lights) {
        if (light.kind != engine::LightKind::Directional) continue;
        const float length = glm::length(light.direction);
        return {length > 0.0f ? light.direction / length : glm::vec3(0, -1, 0), light.color * light.intensity};
    }
    return {};
}

glm::vec3 WorldCentre(const engine::DrawMesh& draw) {
    const glm::vec3 local = (draw.mesh->boundsMin + draw.mesh->boundsMax) * 0.5f;
    return glm::vec3(draw.model * glm::vec4(local, 1.0f));
}

// The triangles of a sprite in world space, its texture's rows top down.
void AppendSprite(const engine::DrawSprite& sprite, std::vector<Vertex>& out) {
    const glm::vec2 lo = -sprite.pivot * sprite.size;
    const glm::vec2 hi = (glm::vec2(1.0f) - sprite.pivot) * sprite.size;
    const bool target = sprite.texture && sprite.texture->isRenderTarget;
    const glm::vec4& r = sprite.uvRect;
    auto corner = [&](float x, float y, float u, float v) {
        return Vertex{glm::vec3(sprite.model * glm::vec4(x, y, 0.0f, 1.0f)), {u, target ? 1.0f - v : v}, sprite.color};
    };
    const Vertex bl = corner(lo.x, lo.y, r.x, r.y + r.w), br = corner(hi.x, lo.y, r.x + r.z, r.y + r.w);
    const Vertex tr = corner(hi.x, hi.y, r.x + r.z, r.y), tl = corner(lo.x, hi.y, r.x, r.y);
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

}  // namespace

struct GlRenderer::Impl {
    explicit Impl(const RendererOptions& options) : cache(options.maxIdleFrames), text(options.fonts) {}

    ProgramHandle meshProgram, flatProgram, plainProgram;
    Uniforms mesh, flat, plain;
    // Meshes whose uvs run past the picture sample it repeated; everything
    // else keeps the pictures' own clamping (a card's opposite borders never bleed in).
    SamplerHandle repeatSmooth, repeatNearest;
    // UI pictures drawn at about their own size: one level, smoothed, clamped.
    SamplerHandle uiNoMips;
    // Flat vertices on the GPU: the world's sprites, and the UI apart, so
    // that a UI whose vertices are those of the last frame sends nothing.
    struct FlatVertices {
        VertexArrayHandle vao;
        BufferHandle buffer;
        std::vector<Vertex> sent;
    };
    FlatVertices flatSprites, flatUi;
    BufferHandle instanceBuffer;
    GpuCache cache;
    TextDrawer text;
    std::uint64_t frame = 0;
    int screenWidth = 0, screenHeight = 0;
    int drawCalls = 0;
    FrameStats counts;
    bool warnedNoScreen = false;
    std::map<std::pair<std::size_t, MeshKey>, InstanceBuffer> instanceBuffers;  // by camera and group
    std::size_t cameraIndex = 0;
    StillPicture still;
    bool stillPictures = true;
    // Per frame: the fingerprint of each opaque draw that shows, and which are left for this pass.
    std::vector<std::pair<std::uint64_t, std::size_t>> shown;  // fingerprint, draw index; sorted
    std::vector<std::uint64_t> restingFrom;                     // by draw index
    std::vector<std::pair<std::uint64_t, std::uint64_t>> resting;
    std::vector<char> pass;
    std::vector<char> heldShown;   // by held draw of the still picture
    std::vector<PixelRect> rects;  // by draw index, where worked out
    // Per frame, kept for their capacity.
    VertexBatch uiBatch;
    std::map<MeshKey, std::size_t> groupOf;
    std::vector<MeshGroup> groups;
    std::vector<std::size_t> order;

    // The screen's antialiasing: the frame is drawn into a multisampled
    // buffer and resolved onto the window at its end.
    int samples = 0;
    FramebufferHandle msaaFbo;
    RenderbufferHandle msaaColor, msaaDepth;
    int msaaWidth = 0, msaaHeight = 0;

    GLuint ScreenFramebuffer() const { return samples > 0 ? msaaFbo.get() : 0; }

    void ChooseSamples(int wanted) {
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (wanted == kAutoMsaa) wanted = DefaultMsaaSamples(name ? name : "");
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::clamp(wanted, 0, std::max(0, static_cast<int>(most)));
    }

    void PrepareScreenBuffer() {
        if (samples <= 0 || (msaaFbo && msaaWidth == screenWidth && msaaHeight == screenHeight)) return;
        msaaColor = MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, screenWidth, screenHeight);
        msaaDepth = MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, screenWidth, screenHeight);
        msaaFbo = MakeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth.get());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            LogError("the antialiased screen buffer (" + std::to_string(samples) +
                     " samples) cannot be drawn into; drawing without antialiasing");
            msaaFbo.Reset();
            samples = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        msaaWidth = screenWidth;
        msaaHeight = screenHeight;
    }

    void ResolveScreen() {
        if (samples <= 0) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, screenWidth, screenHeight, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void SendInstances(const MeshKey& key, const std::vector<Instance>& instances, bool keep) {
        if (!keep) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.get());
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                         instances.data(), GL_STREAM_DRAW);
            counts.instanceBytesSent += instances.size() * sizeof(Instance);
            return;
        }
        InstanceBuffer& kept = instanceBuffers[{cameraIndex, key}];
        kept.lastUsed = frame;
        if (!kept.buffer) kept.buffer = MakeBuffer();
        glBindBuffer(GL_ARRAY_BUFFER, kept.buffer.get());
        if (SameInstances(kept.sent, instances)) return;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STATIC_DRAW);
        kept.sent = instances;
        counts.instanceBytesSent += instances.size() * sizeof(Instance);
    }

    void DropIdleInstanceBuffers() {
        for (auto it = instanceBuffers.begin(); it != instanceBuffers.end();) {
            it = frame > it->second.lastUsed + kDropIdleEvery ? instanceBuffers.erase(it) : std::next(it);
        }
    }

    // Inside the view and not see-through to nothing.
    bool MeshShows(const engine::DrawMesh& draw, const Frustum& frustum) {
        if (draw.transparent && Invisible(draw.color)) return false;
        const GpuMesh& gpu = cache.Mesh(*draw.mesh);
        return frustum.Touches(gpu.boundsMin, gpu.boundsMax, draw.model);
    }

    bool SpriteShows(const engine::DrawSprite& sprite, const Frustum& frustum, const glm::vec3& eye) const {
        if (Invisible(sprite.color) || !(sprite.size.x != 0.0f && sprite.size.y != 0.0f)) return false;
        return !SeenEdgeOn(sprite, eye) && frustum.Touches(SpriteCorners(sprite));
    }

    bool Build(std::string& error) {
        meshProgram = BuildProgram(shaders::kMeshVertex, shaders::kMeshFragment, error);
        if (!meshProgram) return false;
        flatProgram = BuildProgram(shaders::kFlatVertex, shaders::kFlatFragment, error);
        if (!flatProgram) return false;
        plainProgram = BuildProgram(shaders::kFlatVertex, shaders::kPlainFragment, error);
        if (!plainProgram) return false;
        const auto find = [](const ProgramHandle& program, Uniforms& u) {
            u.viewProjection = glGetUniformLocation(program.get(), "uViewProjection");
            u.texture = glGetUniformLocation(program.get(), "uTexture");
            u.targetTexture = glGetUniformLocation(program.get(), "uTargetTexture");
            u.lit = glGetUniformLocation(program.get(), "uLit");
            u.ambient = glGetUniformLocation(program.get(), "uAmbient");
            u.lightDirection = glGetUniformLocation(program.get(), "uLightDirection");
            u.lightColor = glGetUniformLocation(program.get(), "uLightColor");
        };
        find(meshProgram, mesh);
        find(flatProgram, flat);
        find(plainProgram, plain);

        for (FlatVertices* flat : {&flatSprites, &flatUi}) {
            flat->vao = MakeVertexArray();
            flat->buffer = MakeBuffer();
            glBindVertexArray(flat->vao.get());
            glBindBuffer(GL_ARRAY_BUFFER, flat->buffer.get());
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, uv)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, color)));
        }
        glBindVertexArray(0);
        instanceBuffer = MakeBuffer();
        repeatSmooth = MakeRepeatSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
        repeatNearest = MakeRepeatSampler(GL_NEAREST, GL_NEAREST);
        uiNoMips = MakeSampler();
        glSamplerParameteri(uiNoMips.get(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(uiNoMips.get(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(uiNoMips.get(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(uiNoMips.get(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return true;
    }

    static SamplerHandle MakeRepeatSampler(GLint minFilter, GLint magFilter) {
        SamplerHandle sampler = MakeSampler();
        glSamplerParameteri(sampler.get(), GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler.get(), GL_TEXTURE_WRAP_T, GL_REPEAT);
        glSamplerParameteri(sampler.get(), GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler.get(), GL_TEXTURE_MAG_FILTER, magFilter);
        return sampler;
    }

    // The sampler a mesh's picture is read through: 0 keeps the picture's own.
    GLuint SamplerFor(const GpuMesh& gpu, const engine::TexturePtr& texture) const {
        if (!gpu.repeatsPicture || !texture || texture->isRenderTarget) return 0;
        return texture->smooth ? repeatSmooth.get() : repeatNearest.get();
    }

    void DrawBatch(const VertexBatch& batch, const glm::mat4& viewProjection, FlatVertices& into) {
        if (batch.runs().empty()) return;
        for (const auto& [program, uniforms] : {std::pair{&flatProgram, &flat}, std::pair{&plainProgram, &plain}}) {
            glUseProgram(program->get());
            glUniformMatrix4fv(uniforms->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
            glUniform1i(uniforms->texture, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(into.vao.get());
        glBindBuffer(GL_ARRAY_BUFFER, into.buffer.get());
        const std::vector<Vertex>& vertices = batch.vertices();
        const bool same = vertices.size() == into.sent.size() &&
                          (vertices.empty() ||
                           std::memcmp(vertices.data(), into.sent.data(), vertices.size() * sizeof(Vertex)) == 0);
        if (!same) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                         GL_STREAM_DRAW);
            into.sent = vertices;
            counts.flatBytesSent += vertices.size() * sizeof(Vertex);
        }
        const GLuint white = cache.White();
        GLuint program = 0;
        RunLook look;
        for (const DrawRun& run : batch.runs()) {
            // White times the colour is the colour: such runs fetch no picture.
            const GLuint wanted = run.texture == white ? plainProgram.get() : flatProgram.get();
            if (wanted != program) glUseProgram(program = wanted);
            if (run.look.sampler != look.sampler) glBindSampler(0, run.look.sampler);
            if (run.look.written != look.written) {
                if (run.look.written) {
                    glDisable(GL_BLEND);
                } else {
                    glEnable(GL_BLEND);
                }
            }
            look = run.look;
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
            ++drawCalls;
        }
        if (look.sampler != 0) glBindSampler(0, 0);
        if (look.written) glEnable(GL_BLEND);
        glBindVertexArray(0);
    }

    void BeginMeshes(const engine::CameraView& camera, const glm::mat4& viewProjection) {
        const Light light = MainLight(camera);
        glUseProgram(meshProgram.get());
        glUniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(mesh.texture, 0);
        glUniform3fv(mesh.ambient, 1, glm::value_ptr(camera.ambient));
        glUniform3fv(mesh.lightDirection, 1, glm::value_ptr(light.direction));
        glUniform3fv(mesh.lightColor, 1, glm::value_ptr(light.color));
        glActiveTexture(GL_TEXTURE0);
    }

    // `opaque`: the group is drawn with the opaque ones, its instances kept on the GPU, and
    // the back faces of a closed mesh left out (seen through a see-through one, they show).
    void DrawMeshGroup(const MeshGroup& group, bool opaque) {
        const engine::DrawMesh& draw = *group.first;
        const engine::MeshData& data = *draw.mesh;
        GpuMesh& gpu = cache.Mesh(data);
        GLsizei first = 0, count = gpu.indexCount;
        if (!data.subMeshes.empty()) {
            if (draw.subMesh < 0 || static_cast<std::size_t>(draw.subMesh) >= data.subMeshes.size()) return;
            const engine::SubMesh& sub = data.subMeshes[static_cast<std::size_t>(draw.subMesh)];
            first = std::min<GLsizei>(static_cast<GLsizei>(sub.firstIndex), gpu.indexCount);
            count = std::min<GLsizei>(static_cast<GLsizei>(sub.indexCount), gpu.indexCount - first);
        }
        if (count <= 0 || group.instances.empty()) return;
        glUniform1i(mesh.lit, draw.lit ? 1 : 0);
        glUniform1i(mesh.targetTexture, draw.texture && draw.texture->isRenderTarget ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, cache.Texture(draw.texture));
        const GLuint sampler = SamplerFor(gpu, draw.texture);
        if (sampler != 0) glBindSampler(0, sampler);
        const bool cullBack = opaque && gpu.closed;
        // Nothing of an opaque group lets anything through: its pixels are written, not blended.
        const bool written = opaque && !group.seeThrough && cache.IsOpaque(draw.texture);
        if (written) glDisable(GL_BLEND);
        if (cullBack) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(Mirrors(draw.model) ? GL_CW : GL_CCW);
        }

        glBindVertexArray(gpu.vao.get());
        SendInstances(KeyOf(draw), group.instances, opaque);
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(3 + column);
            glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(column * sizeof(glm::vec4)));
            glVertexAttribDivisor(3 + column, 1);
        }
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offsetof(Instance, color)));
        glVertexAttribDivisor(7, 1);
        for (GLuint column = 0; column < 3; ++column) {
            glEnableVertexAttribArray(8 + column);
            glVertexAttribPointer(8 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(offsetof(Instance, normal) + column * sizeof(glm::vec3)));
            glVertexAttribDivisor(8 + column, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(group.instances.size()));
        ++drawCalls;
        counts.meshesDrawn += static_cast<int>(group.instances.size());
        counts.trianglesDrawn += static_cast<std::size_t>(count / 3) * group.instances.size();
        glBindVertexArray(0);
        if (sampler != 0) glBindSampler(0, 0);
        if (written) glEnable(GL_BLEND);
        if (cullBack) {
            glDisable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
        }
    }

    // Marks the opaque draws that show in `pass`, counting the others as culled.
    void SelectOpaque(const engine::CameraView& camera, const Frustum& frustum) {
        pass.assign(camera.meshes.size(), 0);
        for (std::size_t i = 0; i < camera.meshes.size(); ++i) {
            const engine::DrawMesh& draw = camera.meshes[i];
            if (!draw.mesh || draw.transparent) continue;
            if (MeshShows(draw, frustum)) {
                pass[i] = 1;
            } else {
                ++counts.meshesCulled;
            }
        }
    }

    // Draws the opaque meshes marked in `pass`.
    void DrawOpaque(const engine::CameraView& camera, const glm::mat4& viewProjection) {
        groupOf.clear();
        std::size_t used = 0;
        for (std::size_t i = 0; i < camera.meshes.size(); ++i) {
            if (!pass[i]) continue;
            const engine::DrawMesh& draw = camera.meshes[i];
            const auto [it, added] = groupOf.emplace(KeyOf(draw), used);
            const float distance = glm::distance(camera.position, WorldCentre(draw));
            if (added) {
                if (used == groups.size()) groups.emplace_back();
                MeshGroup& fresh = groups[used++];
                fresh.first = &draw;
                fresh.instances.clear();
                fresh.seeThrough = false;
                fresh.nearest = distance;
            }
            MeshGroup& into = groups[it->second];
            into.instances.push_back(InstanceOf(draw));
            into.seeThrough = into.seeThrough || draw.color.a < 1.0f;
            into.nearest = std::min(into.nearest, distance);
        }
        if (used == 0) return;
        // Near groups first: what they hide of the far ones (the floor, the walls) fails the
        // depth test before it is shaded.
        order.resize(used);
        for (std::size_t i = 0; i < used; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return groups[a].nearest < groups[b].nearest; });
        BeginMeshes(camera, viewProjection);
        for (const std::size_t i : order) DrawMeshGroup(groups[i], true);
    }

    // Transparent meshes and sprites together, by sorting order and then far to near.
    void DrawTransparent(const engine::CameraView& camera, const glm::mat4& viewProjection, const Frustum& frustum) {
        struct Item {
            bool sprite;
            std::size_t index;
            int order;
            float distance;
        };
        std::vector<Item> items;
        for (std::size_t i = 0; i < camera.meshes.size(); ++i) {
            const engine::DrawMesh& draw = camera.meshes[i];
            if (!draw.mesh || !draw.transparent) continue;
            if (!MeshShows(draw, frustum)) {
                ++counts.meshesCulled;
                continue;
            }
            items.push_back({false, i, 0, glm::distance(camera.position, WorldCentre(draw))});
        }
        for (std::size_t i = 0; i < camera.sprites.size(); ++i) {
            const engine::DrawSprite& sprite = camera.sprites[i];
            if (!SpriteShows(sprite, frustum, camera.position)) {
                ++counts.spritesCulled;
                continue;
            }
            items.push_back({true, i, sprite.sortingOrder,
                             glm::distance(camera.position, glm::vec3(sprite.model[3]))});
        }
        if (items.empty()) return;
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.distance > b.distance;
        });

        glDepthMask(GL_FALSE);
        VertexBatch sprites;
        MeshGroup meshes;
        auto flushSprites = [&] {
            DrawBatch(sprites, viewProjection, flatSprites);
            sprites.Clear();
        };
        auto flushMeshes = [&] {
            if (meshes.instances.empty()) return;
            BeginMeshes(camera, viewProjection);
            DrawMeshGroup(meshes, false);
            meshes = {};
        };
        for (const Item& item : items) {
            if (item.sprite) {
                flushMeshes();
                const engine::DrawSprite& sprite = camera.sprites[item.index];
                const std::size_t first = sprites.vertices().size();
                AppendSprite(sprite, sprites.vertices());
                sprites.CloseRun(cache.Texture(sprite.texture), first);
                continue;
            }
            flushSprites();
            const engine::DrawMesh& draw = camera.meshes[item.index];
            // Neighbours in the sorted order that share everything still go out as one call.
            if (meshes.first != nullptr && !(KeyOf(*meshes.first) == KeyOf(draw))) flushMeshes();
            if (meshes.first == nullptr) meshes.first = &draw;
            meshes.instances.push_back(InstanceOf(draw));
        }
        flushSprites();
        flushMeshes();
        glDepthMask(GL_TRUE);
    }

    void DrawCamera(const engine::CameraView& camera) {
        int width = screenWidth, height = screenHeight;
        if (camera.target) {
            GpuTarget& target = cache.Target(*camera.target);
            glBindFramebuffer(GL_FRAMEBUFFER, target.fbo.get());
            width = target.width;
            height = target.height;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
        }
        const GLint x = static_cast<GLint>(camera.viewport.x * static_cast<float>(width));
        const GLint y = static_cast<GLint>(camera.viewport.y * static_cast<float>(height));
        const GLsizei w = static_cast<GLsizei>(camera.viewport.z * static_cast<float>(width));
        const GLsizei h = static_cast<GLsizei>(camera.viewport.w * static_cast<float>(height));
        if (w <= 0 || h <= 0) return;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        const glm::mat4 viewProjection = camera.projection * camera.view;
        const Frustum frustum(viewProjection);
        counts.meshesCulled += camera.leftOut;
        SelectOpaque(camera, frustum);
        const bool fromStill = stillCamera && DrawStillPart(camera, viewProjection, frustum);
        if (!fromStill) Clear(camera);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        DrawOpaque(camera, viewProjection);
        DrawTransparent(camera, viewProjection, frustum);
        glDisable(GL_SCISSOR_TEST);
    }

    static void Clear(const engine::CameraView& camera) {
        if (camera.clear == engine::ClearMode::Color) {
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera.clear == engine::ClearMode::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    }

    // The first screen camera that clears all of the screen may keep a still picture.
    bool stillCamera = false;
    // A later camera draws onto the screen without clearing it: the still picture's depth must be all there.
    bool stillDepthEverywhere = false;

    bool PrepareStillBuffer() {
        if (still.fbo && still.width == screenWidth && still.height == screenHeight) return true;
        still.valid = false;
        still.color = MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, still.color.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screenWidth, screenHeight);
        still.depth = MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, still.depth.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, screenWidth, screenHeight);
        still.fbo = MakeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, still.fbo.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, still.color.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, still.depth.get());
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
        still.width = screenWidth;
        still.height = screenHeight;
        if (!complete) still.broken = true;
        return complete;
    }

    // The still picture's copies, colour and depth apart, and its partial
    // clear, once before the first frame (the screen is cleared afterwards):
    // the driver builds their code on first use. They are made with the
    // picture itself, at the screen's size: a software rasterizer builds its
    // code apart for pictures whose sides are not powers of two, so a small
    // stand-in would leave the real copy's code to the first still frame.
    void WarmUpCopies() {
        if (!stillPictures || still.broken || samples > 0) return;  // no still picture is ever kept
        if (!PrepareStillBuffer()) return;
        // Whatever the picture held is cleared away here: the next still frame draws it anew.
        still.valid = false;
        glBindFramebuffer(GL_FRAMEBUFFER, still.fbo.get());
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A part of the picture is cleared when it is mended.
        const PixelRect part{0, 0, std::max(1, screenWidth / 2), std::max(1, screenHeight / 2)};
        glEnable(GL_SCISSOR_TEST);
        glScissor(part.x0, part.y0, part.x1, part.y1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, still.fbo.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ScreenFramebuffer());
        // Whole and in part: a driver may copy a whole picture by another way.
        for (const PixelRect& rect : {PixelRect{0, 0, screenWidth, screenHeight}, part}) {
            glBlitFramebuffer(rect.x0, rect.y0, rect.x1, rect.y1, rect.x0, rect.y0, rect.x1, rect.y1,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBlitFramebuffer(rect.x0, rect.y0, rect.x1, rect.y1, rect.x0, rect.y0, rect.x1, rect.y1,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // Copies the still picture onto the screen, its depth only where `depth`
    // says this frame's draws need it; false when the driver refuses.
    bool CopyStillToScreen(const PixelRect& depth) {
        while (glGetError() != GL_NO_ERROR) {
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, still.fbo.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ScreenFramebuffer());
        glBlitFramebuffer(0, 0, screenWidth, screenHeight, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        if (!depth.Empty()) {
            glBlitFramebuffer(depth.x0, depth.y0, depth.x1, depth.y1, depth.x0, depth.y0, depth.x1, depth.y1,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
        glEnable(GL_SCISSOR_TEST);
        if (glGetError() == GL_NO_ERROR) return true;
        LogWarning("the screen's depth cannot be copied on this driver; every frame is drawn whole");
        still.broken = true;
        still.valid = false;
        return false;
    }

    // For the still camera: brings the picture of what rests up to date when
    // it must, copies it onto the screen and leaves in `pass` only what moved.
    // False when this frame is drawn whole.
    bool DrawStillPart(const engine::CameraView& camera, const glm::mat4& viewProjection, const Frustum& frustum) {
        const std::uint64_t cameraKey = CameraFingerprint(camera, screenWidth, screenHeight);
        const bool cameraStill = cameraKey == still.lastCameraKey;
        still.lastCameraKey = cameraKey;
        if (!cameraStill) {
            // A moving camera sees everything anew: nothing rests until it stops.
            still.restingSince.clear();
            still.valid = false;
            return false;
        }
        NoteResting(camera, cameraStill);
        // The picture holds while every draw in it is still there and not too much has come to rest outside it.
        bool holds = still.valid && still.cameraKey == cameraKey;
        bool mended = false;
        if (holds) {
            const std::size_t matched = MatchHeld();
            std::size_t restingOutside = 0;
            for (const auto& [fingerprint, index] : shown) restingOutside += pass[index] && AtRest(index);
            holds = matched == still.held.size() && restingOutside <= std::max<std::size_t>(16, matched / 8);
            if (!holds) mended = MendStill(camera, viewProjection);
            std::fill(pass.begin(), pass.end(), 0);
            for (const auto& [fingerprint, index] : shown) pass[index] = 1;
        }
        if (!holds && !mended) {
            const bool anyResting = std::any_of(shown.begin(), shown.end(), [&](const auto& e) { return AtRest(e.second); });
            if (!anyResting || !PrepareStillBuffer()) return false;
            DrawRestingIntoStill(camera, viewProjection);
            still.cameraKey = cameraKey;
        }
        MatchHeld();  // left in `pass`: what the picture does not hold
        return CopyStillToScreen(DepthNeeded(camera, viewProjection, frustum));
    }

    // Where this frame's own draws over the still picture test its depth: the
    // opaque ones it does not hold, the transparent ones and the sprites.
    PixelRect DepthNeeded(const engine::CameraView& camera, const glm::mat4& viewProjection, const Frustum& frustum) {
        const PixelRect all{0, 0, screenWidth, screenHeight};
        if (stillDepthEverywhere) return all;
        PixelRect needed;
        for (std::size_t i = 0; i < camera.meshes.size() && needed.Area() < all.Area(); ++i) {
            const engine::DrawMesh& draw = camera.meshes[i];
            if (!draw.mesh) continue;
            if (draw.transparent ? MeshShows(draw, frustum) : pass[i] != 0) {
                needed = needed.Joined(ScreenRect(draw, viewProjection));
            }
        }
        for (const engine::DrawSprite& sprite : camera.sprites) {
            if (needed.Area() >= all.Area()) break;
            if (!SpriteShows(sprite, frustum, camera.position)) continue;
            const std::array<glm::vec3, 4> corners = SpriteCorners(sprite);
            needed = needed.Joined(RectOfPoints(corners.data(), corners.size(), viewProjection));
        }
        return needed;
    }

    // The fingerprints of the draws that show, sorted, and since when each has rested where it is.
    void NoteResting(const engine::CameraView& camera, bool cameraStill) {
        shown.clear();
        for (std::size_t i = 0; i < camera.meshes.size(); ++i) {
            if (pass[i]) shown.emplace_back(DrawFingerprint(camera.meshes[i]), i);
        }
        std::sort(shown.begin(), shown.end());
        restingFrom.assign(camera.meshes.size(), frame);
        resting.clear();
        std::size_t before = 0;
        for (const auto& [fingerprint, index] : shown) {
            while (cameraStill && before < still.restingSince.size() && still.restingSince[before].first < fingerprint) {
                ++before;
            }
            const engine::DrawMesh& draw = camera.meshes[index];
            // A mesh showing a render texture changes with it: it never rests.
            const bool live = draw.texture && draw.texture->isRenderTarget;
            const bool known = cameraStill && before < still.restingSince.size() &&
                               still.restingSince[before].first == fingerprint;
            restingFrom[index] = known && !live ? still.restingSince[before].second : frame;
            if (resting.empty() || resting.back().first != fingerprint) resting.emplace_back(fingerprint, restingFrom[index]);
        }
        still.restingSince.swap(resting);
    }

    bool AtRest(std::size_t index) const { return frame >= restingFrom[index] + StillPicture::kRestFrames; }

    // Clears in `pass` the draws the picture holds (sorted multiset match) and
    // marks in `heldShown` which of its draws are still there; returns how many.
    std::size_t MatchHeld() {
        std::size_t h = 0, matched = 0;
        heldShown.assign(still.held.size(), 0);
        for (const auto& [fingerprint, index] : shown) {
            while (h < still.held.size() && still.held[h].fingerprint < fingerprint) ++h;
            if (h < still.held.size() && still.held[h].fingerprint == fingerprint) {
                pass[index] = 0;
                heldShown[h] = 1;
                ++matched;
                ++h;
            }
        }
        return matched;
    }

    // The pixels a draw may cover: its box's corners on the screen, a pixel around.
    PixelRect ScreenRect(const engine::DrawMesh& draw, const glm::mat4& viewProjection) {
        const GpuMesh& gpu = cache.Mesh(*draw.mesh);
        std::array<glm::vec3, 8> corners;
        for (int corner = 0; corner < 8; ++corner) {
            corners[static_cast<std::size_t>(corner)] =
                glm::vec3(corner & 1 ? gpu.boundsMax.x : gpu.boundsMin.x, corner & 2 ? gpu.boundsMax.y : gpu.boundsMin.y,
                          corner & 4 ? gpu.boundsMax.z : gpu.boundsMin.z);
        }
        return RectOfPoints(corners.data(), corners.size(), viewProjection * draw.model);
    }

    PixelRect RectOfPoints(const glm::vec3* points, std::size_t count, const glm::mat4& toClip) const {
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec4 clip = toClip * glm::vec4(points[i], 1.0f);
            // Reaching behind the eye: it may cover anything.
            if (clip.w <= 1e-4f) return {0, 0, screenWidth, screenHeight};
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            lo = glm::min(lo, ndc);
            hi = glm::max(hi, ndc);
        }
        const auto pixel = [](float ndc, int size) { return (ndc + 1.0f) * 0.5f * static_cast<float>(size); };
        const PixelRect rect{static_cast<int>(std::floor(pixel(lo.x, screenWidth))) - 1,
                             static_cast<int>(std::floor(pixel(lo.y, screenHeight))) - 1,
                             static_cast<int>(std::ceil(pixel(hi.x, screenWidth))) + 1,
                             static_cast<int>(std::ceil(pixel(hi.y, screenHeight))) + 1};
        return {std::max(rect.x0, 0), std::max(rect.y0, 0), std::min(rect.x1, screenWidth),
                std::min(rect.y1, screenHeight)};
    }

    // Draws again the part of the picture where what it holds has moved or
    // gone and where draws have come to rest outside it, after MatchHeld.
    // False when that part is most of the screen: it is drawn whole then.
    bool MendStill(const engine::CameraView& camera, const glm::mat4& viewProjection) {
        PixelRect dirty;
        for (std::size_t h = 0; h < still.held.size(); ++h) {
            if (!heldShown[h]) dirty = dirty.Joined(still.held[h].rect);
        }
        rects.assign(camera.meshes.size(), PixelRect{});
        for (const auto& [fingerprint, index] : shown) {
            if (!pass[index] || !AtRest(index)) continue;
            rects[index] = ScreenRect(camera.meshes[index], viewProjection);
            dirty = dirty.Joined(rects[index]);
        }
        const long long screen = static_cast<long long>(screenWidth) * screenHeight;
        if (dirty.Empty() || dirty.Area() * 2 > screen) return false;
        // What stays as it is; everything at rest over the dirty part is drawn there again.
        std::vector<StillPicture::Held> kept;
        for (std::size_t h = 0; h < still.held.size(); ++h) {
            if (heldShown[h] && !still.held[h].rect.Touches(dirty)) kept.push_back(still.held[h]);
        }
        std::fill(pass.begin(), pass.end(), 0);
        for (const auto& [fingerprint, index] : shown) {
            if (!AtRest(index)) continue;
            if (rects[index].Empty()) rects[index] = ScreenRect(camera.meshes[index], viewProjection);
            if (!rects[index].Touches(dirty)) continue;
            pass[index] = 1;
            kept.push_back({fingerprint, rects[index]});
        }
        std::sort(kept.begin(), kept.end());
        still.held.swap(kept);
        glBindFramebuffer(GL_FRAMEBUFFER, still.fbo.get());
        glEnable(GL_SCISSOR_TEST);
        glScissor(dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0);
        Clear(camera);
        DrawIntoStill(camera, viewProjection);
        glScissor(0, 0, screenWidth, screenHeight);
        ++counts.stillMends;
        return true;
    }

    void DrawRestingIntoStill(const engine::CameraView& camera, const glm::mat4& viewProjection) {
        still.held.clear();
        for (const auto& [fingerprint, index] : shown) {
            pass[index] = AtRest(index) ? 1 : 0;
            if (pass[index]) still.held.push_back({fingerprint, ScreenRect(camera.meshes[index], viewProjection)});
        }
        glBindFramebuffer(GL_FRAMEBUFFER, still.fbo.get());
        Clear(camera);
        DrawIntoStill(camera, viewProjection);
        ++counts.stillRedraws;
        still.valid = true;
    }

    // Draws what `pass` marks into the still picture, then turns back to the screen.
    void DrawIntoStill(const engine::CameraView& camera, const glm::mat4& viewProjection) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        // The picture's instances keep buffers of their own, apart from the moving ones'.
        const std::size_t index = cameraIndex;
        cameraIndex = index + kStillBuffers;
        DrawOpaque(camera, viewProjection);
        cameraIndex = index;
        for (const auto& [fingerprint, i] : shown) pass[i] = 1;
        glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    }

    // The last UI image that hides everything under it: opaque, whole and over the full screen.
    std::size_t CoveringPanel(const engine::RenderList& list) {
        for (std::size_t i = list.ui.size(); i-- > 0;) {
            const auto* quad = std::get_if<engine::UiQuad>(&list.ui[i]);
            if (quad == nullptr || quad->filled || quad->color.a < 1.0f) continue;
            if (!CoversScreen(quad->corners, list.screenWidth, list.screenHeight)) continue;
            if (cache.IsOpaque(quad->texture)) return i;
        }
        return list.ui.size();
    }

    static bool UiShows(const engine::UiDraw& draw) {
        if (const auto* quad = std::get_if<engine::UiQuad>(&draw)) {
            return !Invisible(quad->color) && QuadArea(quad->corners) > 0.0f;
        }
        const auto& text = std::get<engine::UiText>(draw);
        const bool outlined = text.outlineWidth > 0.0f && !Invisible(text.outlineColor);
        return !text.utf8.empty() && (!Invisible(text.color) || outlined) && QuadArea(text.corners) > 0.0f;
    }

    // A smooth UI picture drawn no smaller than this, in its pictures' pixels per screen pixel, is
    // read from its full-size level alone: the smaller levels would only soften it a little.
    static constexpr float kMipsAbove = 1.25f;

    void AppendUi(const engine::UiQuad& quad, VertexBatch& batch) {
        const std::size_t first = batch.vertices().size();
        const bool target = quad.texture && quad.texture->isRenderTarget;
        const glm::vec2 size = quad.texture ? glm::vec2(quad.texture->width, quad.texture->height) : glm::vec2(1.0f);
        SliceMiddle middle;
        AppendUiQuad(quad, size, target, batch.vertices(), &middle);
        const GLuint texture = cache.Texture(quad.texture);
        RunLook look;
        const bool smooth = quad.texture && quad.texture->smooth && !target;
        if (smooth && TexelsPerPixel(quad, size) <= kMipsAbove) look.sampler = uiNoMips.get();
        // Opaque wholly: nothing under it shows, so nothing needs blending.
        const bool solid = !(quad.color.a < 1.0f);
        look.written = solid && cache.IsOpaque(quad.texture);
        if (look.written || !solid || middle.vertexCount == 0 || look.sampler == 0 ||
            !cache.IsOpaqueIn(quad.texture, middle.texels)) {
            batch.CloseRun(texture, first, look);
            return;
        }
        // A see-through frame around an opaque middle: the middle is written.
        batch.CloseRun(texture, first, middle.firstVertex, look);
        look.written = true;
        batch.CloseRun(texture, middle.firstVertex, look);
    }

    void DrawUi(const engine::RenderList& list, std::size_t from) {
        if (from >= list.ui.size()) return;
        counts.uiSkipped += static_cast<int>(from);
        VertexBatch& batch = uiBatch;
        batch.Clear();
        for (std::size_t i = from; i < list.ui.size(); ++i) {
            const engine::UiDraw& draw = list.ui[i];
            if (!UiShows(draw)) {
                ++counts.uiSkipped;
                continue;
            }
            if (const auto* quad = std::get_if<engine::UiQuad>(&draw)) {
                AppendUi(*quad, batch);
            } else {
                text.Append(std::get<engine::UiText>(draw), batch);
            }
        }
        text.UploadAtlases();
        glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
        glViewport(0, 0, screenWidth, screenHeight);
        glDisable(GL_DEPTH_TEST);
        DrawBatch(batch,
                  glm::ortho(0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight), 0.0f, -1.0f, 1.0f),
                  flatUi);
    }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(const RendererOptions& options, std::string& error) {
    if (ContextGlVersion() < 33) {
        error = "OpenGL 3.3 is needed, this context has " + std::to_string(ContextGlVersion() / 10) + "." +
                std::to_string(ContextGlVersion() % 10);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(options);
    if (!impl->Build(error)) return nullptr;
    impl->ChooseSamples(options.msaaSamples);
    impl->stillPictures = options.stillPictures;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::Render(const engine::RenderList& list) {
    Impl& r = *_impl;
    if (list.screenWidth <= 0 || list.screenHeight <= 0) {
        if (!r.warnedNoScreen) LogError("render list without a screen size; nothing drawn");
        r.warnedNoScreen = true;
        return;
    }
    ++r.frame;
    r.cache.BeginFrame(r.frame);
    r.screenWidth = list.screenWidth;
    r.screenHeight = list.screenHeight;
    r.drawCalls = 0;
    r.counts = {};
    r.PrepareScreenBuffer();

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
#ifndef TRAPDOOR_WEB  // WebGL always resolves what it draws into samples
    if (r.samples > 0) {
        glEnable(GL_MULTISAMPLE);
    } else {
        glDisable(GL_MULTISAMPLE);
    }
#endif
    // What an opaque full-screen panel covers is not drawn; cameras into
    // textures still are, the panel may show them.
    const std::size_t panel = r.CoveringPanel(list);
    const bool covered = panel < list.ui.size();
    bool screenCleared = false;
    for (std::size_t i = 0; i < list.cameras.size(); ++i) {
        const engine::CameraView& camera = list.cameras[i];
        if (covered && !camera.target) {
            ++r.counts.camerasCovered;
            continue;
        }
        r.cameraIndex = i;
        // One camera keeps a still picture: the first that clears the whole screen, on a screen without
        // antialiasing (its copy would need one of its own).
        r.stillCamera = r.stillPictures && !r.still.broken && r.samples == 0 && !camera.target && !screenCleared &&
                        camera.clear == engine::ClearMode::Color && camera.viewport == glm::vec4(0, 0, 1, 1);
        r.stillDepthEverywhere = std::any_of(list.cameras.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.cameras.end(),
                                             [](const engine::CameraView& later) {
                                                 return !later.target && later.clear == engine::ClearMode::Nothing;
                                             });
        r.DrawCamera(camera);
        screenCleared = screenCleared || !camera.target;
    }
    if (!screenCleared) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.ScreenFramebuffer());
        glViewport(0, 0, list.screenWidth, list.screenHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    r.DrawUi(list, covered ? panel : 0);
    r.ResolveScreen();

    if (r.frame % kDropIdleEvery == 0) {
        r.cache.DropIdle();
        r.text.TrimAtlases();
        r.DropIdleInstanceBuffers();
    }
    _stats = r.counts;
    _stats.drawCalls = r.drawCalls;
    _stats.textures = r.cache.textureCount();
    _stats.meshes = r.cache.meshCount();
    _stats.renderTargets = r.cache.targetCount();
    _stats.atlasPages = r.text.AtlasPages();
}

int GlRenderer::msaaSamples() const { return _impl->samples; }

namespace {

// A picture `side` pixels square. A software rasterizer builds its code
// apart for pictures whose sides are powers of two and for the others.
engine::TexturePtr WarmUpPicture(std::uint8_t alpha, bool smooth, int side = 2) {
    auto image = std::make_shared<engine::Image>();
    image->width = image->height = side;
    image->rgba.assign(static_cast<std::size_t>(side * side) * 4u, 255);
    for (std::size_t i = 3; i < image->rgba.size(); i += 4) image->rgba[i] = alpha;
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = side;
    texture->pixels = std::move(image);
    texture->smooth = smooth;
    return texture;
}

// A square facing the camera; its picture repeated `repeat` times across it.
engine::MeshPtr WarmUpSquare(float repeat, bool closed) {
    auto mesh = std::make_shared<engine::MeshData>();
    mesh->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->normals.assign(4, glm::vec3(0, 0, 1));
    mesh->uvs = {{0, 0}, {repeat, 0}, {repeat, repeat}, {0, repeat}};
    mesh->indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};  // both windings: one side shows when culled
    mesh->boundsMin = {-1, -1, 0};
    mesh->boundsMax = {1, 1, 0};
    mesh->closed = closed;
    return mesh;
}

// One draw of each kind the game's frames make (lit or not, written or
// blended, with back faces or without, pictures clamped, repeated, smooth or
// sharp, sprites, UI images and text), in a corner of the screen and into a
// texture: a software rasterizer builds its code for each such state on first
// use, which would otherwise stall the first frames that show each.
engine::RenderList WarmUpList(int width, int height) {
    const engine::TexturePtr solid = WarmUpPicture(255, true), clear = WarmUpPicture(128, true),
                             sharp = WarmUpPicture(255, false), odd = WarmUpPicture(255, true, 3),
                             oddClear = WarmUpPicture(128, true, 3);
    const engine::MeshPtr plain = WarmUpSquare(1.0f, false), closed = WarmUpSquare(1.0f, true),
                          tiled = WarmUpSquare(2.0f, false);
    engine::CameraView camera;
    camera.view = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -3));
    camera.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 10.0f);
    // A few pixels of the screen, cleared again before the first frame.
    camera.viewport = {0.0f, 0.0f, 4.0f / static_cast<float>(std::max(width, 4)),
                       4.0f / static_cast<float>(std::max(height, 4))};
    camera.lights.push_back({});
    const auto mesh = [](engine::MeshPtr m, engine::TexturePtr t, float alpha, bool transparent, bool lit) {
        engine::DrawMesh draw;
        draw.mesh = std::move(m);
        draw.texture = std::move(t);
        draw.color.a = alpha;
        draw.transparent = transparent;
        draw.lit = lit;
        return draw;
    };
    camera.meshes = {mesh(closed, nullptr, 1.0f, false, true),  mesh(plain, solid, 1.0f, false, true),
                     mesh(plain, clear, 1.0f, false, true),     mesh(plain, sharp, 1.0f, false, false),
                     mesh(tiled, solid, 1.0f, false, true),     mesh(tiled, sharp, 1.0f, false, true),
                     mesh(plain, nullptr, 0.5f, false, true),   mesh(plain, solid, 0.5f, true, true),
                     mesh(closed, clear, 0.5f, true, false),    mesh(plain, odd, 1.0f, false, true),
                     mesh(closed, odd, 1.0f, false, false),     mesh(tiled, odd, 1.0f, false, true),
                     mesh(plain, oddClear, 0.5f, true, true)};
    engine::DrawSprite sprite;
    sprite.texture = clear;
    camera.sprites = {sprite, sprite};
    camera.sprites[1].texture = oddClear;
    engine::RenderList list;
    list.screenWidth = width;
    list.screenHeight = height;
    list.cameras = {camera, camera, camera};
    list.cameras[1].target = std::make_shared<engine::RenderTexture>(4, 4);
    list.cameras[2].target = std::make_shared<engine::RenderTexture>(6, 5);
    list.cameras[1].viewport = list.cameras[2].viewport = {0.0f, 0.0f, 1.0f, 1.0f};
    const std::array<glm::vec2, 4> corner{glm::vec2(0, 0), glm::vec2(4, 0), glm::vec2(4, 4), glm::vec2(0, 4)};
    // A plain colour, and pictures opaque and see-through at about their own
    // size (one level) and, below, much smaller (all levels).
    engine::UiQuad quad;
    quad.corners = corner;
    for (const engine::TexturePtr& picture : {engine::TexturePtr{}, clear, sharp, oddClear, solid, odd}) {
        quad.texture = picture;
        list.ui.emplace_back(quad);
    }
    const std::array<glm::vec2, 4> dot{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    for (const engine::TexturePtr& shrunk : {solid, clear, odd, oddClear}) {
        engine::UiQuad small;
        small.corners = dot;
        small.texture = shrunk;
        list.ui.emplace_back(small);
    }
    // A plain colour blended as well as written.
    engine::UiQuad dim;
    dim.corners = corner;
    dim.color.a = 0.5f;
    list.ui.emplace_back(dim);
    quad.texture = list.cameras[1].target;
    list.ui.emplace_back(quad);
    quad.texture = list.cameras[2].target;
    list.ui.emplace_back(quad);
    engine::UiText text;
    text.utf8 = "Ag";
    text.corners = corner;
    text.fontSize = 4.0f;
    text.color = glm::vec4(1.0f);
    text.outlineWidth = 1.0f;
    list.ui.emplace_back(text);
    return list;
}

}  // namespace

void GlRenderer::Preload(const engine::RenderList& list) {
    Impl& r = *_impl;
    r.cache.SetKeeping(true);
    for (const engine::CameraView& camera : list.cameras) {
        if (camera.target) r.cache.Target(*camera.target);
        for (const engine::DrawMesh& draw : camera.meshes) {
            if (draw.mesh) r.cache.Mesh(*draw.mesh);
            r.cache.Texture(draw.texture);
        }
        for (const engine::DrawSprite& sprite : camera.sprites) r.cache.Texture(sprite.texture);
    }
    for (const engine::UiDraw& draw : list.ui) {
        if (const auto* quad = std::get_if<engine::UiQuad>(&draw)) r.cache.Texture(quad->texture);
    }
    r.cache.SetKeeping(false);
    if (list.screenWidth <= 0 || list.screenHeight <= 0) return;
    const FrameStats stats = _stats;
    Render(WarmUpList(list.screenWidth, list.screenHeight));
    _stats = stats;
    r.WarmUpCopies();
    glBindFramebuffer(GL_FRAMEBUFFER, r.ScreenFramebuffer());
    glViewport(0, 0, list.screenWidth, list.screenHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.ResolveScreen();
    glFinish();
}

int DefaultMsaaSamples(const std::string& glRendererName) {
    std::string name = glRendererName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software", "lavapipe", "swiftshader"}) {
        if (name.find(software) != std::string::npos) return 0;
    }
    return 4;
}

engine::Image GlRenderer::ReadScreen() const {
    engine::Image image;
    const Impl& r = *_impl;
    if (r.screenWidth <= 0 || r.screenHeight <= 0) return image;
    image.width = r.screenWidth;
    image.height = r.screenHeight;
    const std::size_t row = static_cast<std::size_t>(image.width) * 4u;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(image.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row);
    }
    // The screen's alpha is whatever blending left there; a picture of it is opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool GlRenderer::SaveScreenshot(const std::string& path) {
    const engine::Image image = ReadScreen();
    if (image.width == 0) {
        LogError("screenshot " + path + " not written: nothing has been drawn yet");
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        LogError("screenshot " + path + " could not be written");
        return false;
    }
    return true;
}

}  // namespace platform::gl
