#include "platform/gl/gl_renderer.h"

#include "platform/gl/gl_api.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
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
    bool operator<(const MeshKey& other) const {
        return std::tie(mesh, subMesh, texture, lit) < std::tie(other.mesh, other.subMesh, other.texture, other.lit);
    }
    bool operator==(const MeshKey& other) const {
        return mesh == other.mesh && subMesh == other.subMesh && texture == other.texture && lit == other.lit;
    }
};

MeshKey KeyOf(const engine::DrawMesh& draw) {
    return {draw.mesh->id, draw.subMesh, draw.texture ? draw.texture->id : 0, draw.lit};
}

struct MeshGroup {
    const engine::DrawMesh* first = nullptr;  // mesh, texture and lighting of the group
    std::vector<Instance> instances;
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

// What a still camera drew of the things that did not move, kept as a
// picture with its depth. While the camera stands still, a frame copies it
// and draws only what moved since; it is drawn again when a thing in it moves
// or goes, or when enough things have come to rest outside it.
struct StillPicture {
    static constexpr std::uint64_t kRestFrames = 10;  // unchanged this long = at rest
    FramebufferHandle fbo;
    RenderbufferHandle color, depth;
    int width = 0, height = 0;
    bool broken = false;  // the driver cannot copy it onto the screen: never used again
    bool valid = false;
    std::uint64_t cameraKey = 0;                       // of the picture held
    std::vector<std::uint64_t> held;  // fingerprints drawn into it, sorted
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

    ProgramHandle meshProgram, flatProgram;
    Uniforms mesh, flat;
    VertexArrayHandle flatVao;
    BufferHandle flatBuffer, instanceBuffer;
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
    // Per frame, kept for their capacity.
    std::map<MeshKey, std::size_t> groupOf;
    std::vector<MeshGroup> groups;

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

        flatVao = MakeVertexArray();
        flatBuffer = MakeBuffer();
        glBindVertexArray(flatVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, flatBuffer.get());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glBindVertexArray(0);
        instanceBuffer = MakeBuffer();
        return true;
    }

    void DrawBatch(const VertexBatch& batch, const glm::mat4& viewProjection) {
        if (batch.runs().empty()) return;
        glUseProgram(flatProgram.get());
        glUniformMatrix4fv(flat.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(flat.texture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(flatVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, flatBuffer.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(Vertex)),
                     batch.vertices().data(), GL_STREAM_DRAW);
        for (const DrawRun& run : batch.runs()) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
            ++drawCalls;
        }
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

    void DrawMeshGroup(const MeshGroup& group, bool keepInstances) {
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

        glBindVertexArray(gpu.vao.get());
        SendInstances(KeyOf(draw), group.instances, keepInstances);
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
        glBindVertexArray(0);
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
            if (added) {
                if (used == groups.size()) groups.emplace_back();
                groups[used].first = &draw;
                groups[used].instances.clear();
                ++used;
            }
            groups[it->second].instances.push_back(InstanceOf(draw));
        }
        if (used == 0) return;
        BeginMeshes(camera, viewProjection);
        for (std::size_t i = 0; i < used; ++i) DrawMeshGroup(groups[i], true);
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
            DrawBatch(sprites, viewProjection);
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
        SelectOpaque(camera, frustum);
        const bool fromStill = stillCamera && DrawStillPart(camera, viewProjection);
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

    // Copies the still picture (colour and depth) onto the screen; false when the driver refuses.
    bool CopyStillToScreen() {
        while (glGetError() != GL_NO_ERROR) {
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, still.fbo.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ScreenFramebuffer());
        glBlitFramebuffer(0, 0, screenWidth, screenHeight, 0, 0, screenWidth, screenHeight,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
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
    bool DrawStillPart(const engine::CameraView& camera, const glm::mat4& viewProjection) {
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
        if (holds) {
            const std::size_t matched = MatchHeld();
            std::size_t restingOutside = 0;
            for (const auto& [fingerprint, index] : shown) restingOutside += pass[index] && AtRest(index);
            holds = matched == still.held.size() && restingOutside <= std::max<std::size_t>(16, matched / 8);
            std::fill(pass.begin(), pass.end(), 0);
            for (const auto& [fingerprint, index] : shown) pass[index] = 1;
        }
        if (!holds) {
            const bool anyResting = std::any_of(shown.begin(), shown.end(), [&](const auto& e) { return AtRest(e.second); });
            if (!anyResting || !PrepareStillBuffer()) return false;
            DrawRestingIntoStill(camera, viewProjection);
            still.cameraKey = cameraKey;
        }
        if (!CopyStillToScreen()) return false;
        MatchHeld();  // left in `pass`: what the picture does not hold
        return true;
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

    // Clears in `pass` the draws the picture holds (sorted multiset match); returns how many matched.
    std::size_t MatchHeld() {
        std::size_t h = 0, matched = 0;
        for (const auto& [fingerprint, index] : shown) {
            while (h < still.held.size() && still.held[h] < fingerprint) ++h;
            if (h < still.held.size() && still.held[h] == fingerprint) {
                pass[index] = 0;
                ++matched;
                ++h;
            }
        }
        return matched;
    }

    void DrawRestingIntoStill(const engine::CameraView& camera, const glm::mat4& viewProjection) {
        still.held.clear();
        for (const auto& [fingerprint, index] : shown) {
            pass[index] = AtRest(index) ? 1 : 0;
            if (pass[index]) still.held.push_back(fingerprint);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, still.fbo.get());
        Clear(camera);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        // The picture's instances keep buffers of their own, apart from the moving ones'.
        const std::size_t index = cameraIndex;
        cameraIndex = index + kStillBuffers;
        DrawOpaque(camera, viewProjection);
        cameraIndex = index;
        ++counts.stillRedraws;
        still.valid = true;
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

    void DrawUi(const engine::RenderList& list, std::size_t from) {
        if (from >= list.ui.size()) return;
        counts.uiSkipped += static_cast<int>(from);
        VertexBatch batch;
        for (std::size_t i = from; i < list.ui.size(); ++i) {
            const engine::UiDraw& draw = list.ui[i];
            if (!UiShows(draw)) {
                ++counts.uiSkipped;
                continue;
            }
            if (const auto* quad = std::get_if<engine::UiQuad>(&draw)) {
                const std::size_t first = batch.vertices().size();
                const glm::vec2 size = quad->texture ? glm::vec2(quad->texture->width, quad->texture->height)
                                                     : glm::vec2(1.0f);
                AppendUiQuad(*quad, size, quad->texture && quad->texture->isRenderTarget, batch.vertices());
                batch.CloseRun(cache.Texture(quad->texture), first);
            } else {
                text.Append(std::get<engine::UiText>(draw), batch);
            }
        }
        text.UploadAtlases();
        glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
        glViewport(0, 0, screenWidth, screenHeight);
        glDisable(GL_DEPTH_TEST);
        DrawBatch(batch, glm::ortho(0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight), 0.0f,
                                    -1.0f, 1.0f));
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

void GlRenderer::Preload(const engine::RenderList& list) {
    Impl& r = *_impl;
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
