#pragma once
// GPU copies of textures, meshes and render targets, keyed by the shared
// data's id. Entries not used for `maxIdleFrames` frames are dropped, so
// pictures of screens long gone do not pile up in video memory.

#include "platform/gl/gl_api.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/render_list.h"
#include "platform/gl/gl_objects.h"

namespace platform::gl {

struct GpuMesh {
    VertexArrayHandle vao;
    BufferHandle positions, normals, uvs, indices;
    GLsizei indexCount = 0;
    // The box around the vertices the indices use, for culling.
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    // Some uvs lie outside the picture: it repeats across the mesh (a tiled floor).
    bool repeatsPicture = false;
    bool closed = false;
    std::uint64_t lastUsed = 0;
    bool kept = false;  // never dropped for being idle
};

struct GpuTarget {
    FramebufferHandle fbo;
    TextureHandle color;
    RenderbufferHandle depth;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
    bool kept = false;
};

class GpuCache {
public:
    explicit GpuCache(std::uint64_t maxIdleFrames) : _maxIdleFrames(maxIdleFrames) {}

    void BeginFrame(std::uint64_t frame) { _frame = frame; }
    // While on, what is asked for is kept even when idle: what the scene
    // holds at load, to be shown whenever its screen comes up.
    void SetKeeping(bool keeping) { _keeping = keeping; }
    // The texture to sample: the picture, a render target's colour, or white for none.
    GLuint Texture(const engine::TexturePtr& texture);
    GLuint White();
    // The picture has no pixel that lets anything through (none = white, opaque).
    bool IsOpaque(const engine::TexturePtr& texture);
    // The picture's pixels from x0, y0 up to x1, y1 (rows top down) let
    // nothing through, nor do the ones a smooth picture blends in at their
    // edges. Worked out once per part asked for.
    bool IsOpaqueIn(const engine::TexturePtr& texture, const glm::vec4& texels);
    // Clear: what a picture shows while its pixels are being decoded.
    GLuint Blank();
    GpuMesh& Mesh(const engine::MeshData& mesh);
    GpuTarget& Target(const engine::RenderTexture& target);
    void DropIdle();

    std::size_t textureCount() const { return _textures.size(); }
    std::size_t meshCount() const { return _meshes.size(); }
    std::size_t targetCount() const { return _targets.size(); }

private:
    struct GpuTexture {
        TextureHandle texture;
        std::uint64_t lastUsed = 0;
        bool opaque = false;
        bool kept = false;
        std::vector<std::pair<glm::ivec4, bool>> opaqueParts;  // parts of a see-through picture asked about
    };
    GLuint Upload(const engine::Texture& texture);

    const std::uint64_t _maxIdleFrames;
    std::uint64_t _frame = 0;
    bool _keeping = false;
    TextureHandle _white;
    TextureHandle _blank;
    std::unordered_map<std::uint64_t, GpuTexture> _textures;
    std::unordered_map<std::uint64_t, GpuMesh> _meshes;
    std::unordered_map<std::uint64_t, GpuTarget> _targets;
};

}  // namespace platform::gl
