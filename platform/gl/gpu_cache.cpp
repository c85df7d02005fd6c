/*
 * Turns the engine's pictures, meshes and render textures into GL objects on first request and
 * hands back the same ones until they have been idle too long. BeginFrame sets the frame number
 * that each lookup stamps on its entry, and DropIdle compares those stamps with it. A picture that
 * cannot be used leaves an entry without a texture and is drawn white, while one still decoding
 * leaves none and is drawn clear. Lookups that create something change GL bindings, so callers
 * bind what they draw with afterwards.
 */
#include "platform/gl/gpu_cache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/data/picture_source.h"
#include "platform/platform_log.h"

namespace platform::gl {

namespace {

// With maxIdle 600, an entry last used in frame 100 survives frame 700 and goes in frame 701.
// Erasing returns the next iterator, as the erased one can no longer be advanced.
template <typename Map>
void DropOlderThan(Map& map, std::uint64_t frame, std::uint64_t maxIdle) {
    for (auto it = map.begin(); it != map.end();) {
        if (!it->second.kept && frame > it->second.lastUsed + maxIdle) {
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// The caller's vertex array must be bound: it records the attribute's buffer and layout. The
// elements are floats packed without gaps, so the stride is sizeof(T). The vertex array is of use
// only while the returned handle is held.
template <typename T>
BufferHandle ArrayBuffer(const std::vector<T>& data, GLuint attribute, GLint components) {
    BufferHandle buffer = MakeBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, sizeof(T), nullptr);
    return buffer;
}

// A 1x1 texture of `pixel` (RGBA bytes), made in `slot` on first use.
GLuint OnePixel(TextureHandle& slot, std::uint32_t pixel) {
    if (!slot) {
        slot = MakeTexture();
        glBindTexture(GL_TEXTURE_2D, slot.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        // The default minifying filter wants mipmaps; with a single level the texture would be
        // incomplete and sample black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return slot.get();
}

}  // namespace

// The shaders multiply by the texture, so white leaves the vertex colour as it is.
GLuint GpuCache::White() { return OnePixel(_white, 0xFFFFFFFFu); }

GLuint GpuCache::Blank() { return OnePixel(_blank, 0u); }

// Makes the GL texture and its entry, or returns 0, which is never a texture's name, after logging
// why. The caller has to know that the id has no entry yet, because emplace would not replace one.
GLuint GpuCache::Upload(const engine::Texture& texture) {
    // A picture nobody has asked to decode yet (a frame drawn without the
    // picture pool) is decoded here and now.
    const std::shared_ptr<const engine::Image> decoded = engine::DecodedPixelsOf(texture);
    const engine::Image* image = decoded.get();
    // The buffer must hold four bytes per pixel, or GL would read past its end: a 2x2 picture
    // needs 16.
    const bool valid = image != nullptr && image->width > 0 && image->height > 0 &&
                       image->rgba.size() >= static_cast<std::size_t>(image->width) *
                                                 static_cast<std::size_t>(image->height) * 4u;
    if (!valid && texture.picture) {
        LogError(texture.picture->file() + ": " + texture.picture->error() + "; drawn white");
        return 0;
    }
    if (!valid) {
        LogError("texture " + std::to_string(texture.id) + " has no usable pixels; drawn white");
        return 0;
    }
    // Alpha is every fourth byte, from index 3. The scan ends at the first value below 255, so
    // only opaque pictures are read to the end.
    bool opaque = true;
    for (std::size_t i = 3; i < image->rgba.size() && opaque; i += 4) opaque = image->rgba[i] == 255;
    GpuTexture entry{MakeTexture(), _frame, opaque, _keeping, {}};
    glBindTexture(GL_TEXTURE_2D, entry.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Smooth pictures blend between mipmap levels when shrunk; the others keep hard pixel edges
    // and need a single level.
    if (texture.smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    const GLuint id = entry.texture.get();
    _textures.emplace(texture.id, std::move(entry));
    return id;
}

GLuint GpuCache::Texture(const engine::TexturePtr& texture) {
    if (!texture) return White();
    if (texture->isRenderTarget) {
        const auto* target = static_cast<const engine::RenderTexture*>(texture.get());
        return Target(*target).color.get();
    }
    if (auto found = _textures.find(texture->id); found != _textures.end()) {
        found->second.lastUsed = _frame;
        // Once kept, an entry stays kept, even when asked for later with keeping off.
        found->second.kept = found->second.kept || _keeping;
        return found->second.texture ? found->second.texture.get() : White();
    }
    // A picture still decoding shows nothing for now and is uploaded once it is done.
    if (engine::IsDecodingPicture(*texture)) return Blank();
    const GLuint id = Upload(*texture);
    if (id != 0) return id;
    // Remembered as unusable, so the reason is logged once and not every frame.
    _textures.emplace(texture->id, GpuTexture{TextureHandle(), _frame, true, false, {}});
    return White();
}

// Asking also uploads the picture and marks it used, as the alpha scan is part of the upload. A
// picture still decoding has no entry and answers false; a render target answers false whatever
// was drawn into it.
bool GpuCache::IsOpaque(const engine::TexturePtr& texture) {
    if (!texture) return true;
    if (texture->isRenderTarget) return false;
    Texture(texture);
    const auto found = _textures.find(texture->id);
    return found != _textures.end() && found->second.opaque;
}

bool GpuCache::IsOpaqueIn(const engine::TexturePtr& texture, const glm::vec4& texels) {
    if (IsOpaque(texture)) return true;
    if (!texture || texture->isRenderTarget) return false;
    const auto found = _textures.find(texture->id);
    if (found == _textures.end() || !found->second.texture) return false;
    // Filtering reads a pixel beyond the edge on every side.
    const glm::ivec4 part(static_cast<int>(std::floor(texels.x)) - 1, static_cast<int>(std::floor(texels.y)) - 1,
                          static_cast<int>(std::ceil(texels.z)) + 1, static_cast<int>(std::ceil(texels.w)) + 1);
    auto& parts = found->second.opaqueParts;
    for (const auto& [known, opaque] : parts) {
        // Parts are compared after rounding, so requests that differ by a fraction of a texel can
        // share one answer.
        if (known == part) return opaque;
    }
    const std::shared_ptr<const engine::Image> image = engine::DecodedPixelsOf(*texture);
    const bool whole = image != nullptr && image->width > 0 && image->height > 0 &&
                       image->rgba.size() >= static_cast<std::size_t>(image->width) *
                                                 static_cast<std::size_t>(image->height) * 4u;
    // Past the picture's sides, filtering reads its edge (it is clamped there).
    const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
    const int x1 = whole ? std::min(part.z, image->width) : 0, y1 = whole ? std::min(part.w, image->height) : 0;
    // A part wholly beside the picture, or a picture without usable pixels, is not opaque.
    bool opaque = whole && x0 < x1 && y0 < y1;
    for (int y = y0; y < y1 && opaque; ++y) {
        const std::uint8_t* row = image->rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) * 4u;
        for (int x = x0; x < x1 && opaque; ++x) opaque = row[static_cast<std::size_t>(x) * 4u + 3u] == 255;
    }
    // A picture's parts asked about are few (the middles of its nine-slices); the list stays short.
    constexpr std::size_t kPartsKept = 16;
    // The oldest answer makes room for the new one; asked again, it is worked out again.
    if (parts.size() >= kPartsKept) parts.erase(parts.begin());
    parts.emplace_back(part, opaque);
    return opaque;
}

// The id alone decides: data changed under the same id is not uploaded again. The reference stays
// good until DropIdle removes the mesh.
GpuMesh& GpuCache::Mesh(const engine::MeshData& mesh) {
    if (auto found = _meshes.find(mesh.id); found != _meshes.end()) {
        found->second.lastUsed = _frame;
        found->second.kept = found->second.kept || _keeping;
        return found->second;
    }
    GpuMesh gpu;
    gpu.lastUsed = _frame;
    gpu.kept = _keeping;
    gpu.vao = MakeVertexArray();
    // Bound until the indices are in place, because the attribute setups and the index buffer
    // binding are stored in it.
    glBindVertexArray(gpu.vao.get());
    const std::size_t count = mesh.positions.size();
    // Missing normals or uvs read as "facing up" and "the texture's corner".
    std::vector<glm::vec3> normals = mesh.normals;
    // Resizing also cuts off surplus entries, so all three buffers hold exactly one element per
    // position.
    normals.resize(count, glm::vec3(0.0f, 1.0f, 0.0f));
    std::vector<glm::vec2> uvs = mesh.uvs;
    uvs.resize(count, glm::vec2(0.0f));
    // Leaves room for rounding at the borders: a uv of 1.0005 is still inside, 1.002 repeats.
    constexpr float kInsidePicture = 1e-3f;
    gpu.repeatsPicture = std::any_of(uvs.begin(), uvs.end(), [](const glm::vec2& uv) {
        return glm::any(glm::lessThan(uv, glm::vec2(-kInsidePicture))) ||
               glm::any(glm::greaterThan(uv, glm::vec2(1.0f + kInsidePicture)));
    });
    gpu.closed = mesh.closed;
    gpu.positions = ArrayBuffer(mesh.positions, 0, 3);
    gpu.normals = ArrayBuffer(normals, 1, 3);
    gpu.uvs = ArrayBuffer(uvs, 2, 2);
    // Indices past the vertices would read outside the buffers: those triangles are left out.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    // One or two indices left over at the end make no triangle and are dropped.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (mesh.indices[i] < count && mesh.indices[i + 1] < count && mesh.indices[i + 2] < count) {
            indices.insert(indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
        } else {
            // Three equal corners cover no pixels, and later triangles keep their place in the
            // index list. With 4 vertices, 0, 1, 9 becomes 0, 0, 0.
            indices.insert(indices.end(), {0u, 0u, 0u});
        }
    }
    if (!mesh.positions.empty()) {
        // Starting from a real vertex keeps the origin out of the box. All positions count, and a
        // mesh without any keeps the zero box.
        gpu.boundsMin = gpu.boundsMax = mesh.positions.front();
        for (const glm::vec3& p : mesh.positions) {
            gpu.boundsMin = glm::min(gpu.boundsMin, p);
            gpu.boundsMax = glm::max(gpu.boundsMax, p);
        }
    }
    gpu.indices = MakeBuffer();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    return _meshes.emplace(mesh.id, std::move(gpu)).first->second;
}

// Finds the target or builds it, anew when its size has changed, which loses the old contents and
// makes references to the old one invalid. Sizes below 1 become 1, since an attachment without
// area cannot be drawn into.
GpuTarget& GpuCache::Target(const engine::RenderTexture& target) {
    const int w = std::max(1, target.width), h = std::max(1, target.height);
    if (auto found = _targets.find(target.id); found != _targets.end() && found->second.width == w &&
                                               found->second.height == h) {
        found->second.lastUsed = _frame;
        return found->second;
    }
    GpuTarget gpu;
    gpu.width = w;
    gpu.height = h;
    gpu.lastUsed = _frame;
    gpu.color = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, gpu.color.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.depth = MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    gpu.fbo = MakeFramebuffer();
    // A target may be built while another framebuffer is being drawn into, so that binding is put
    // back at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.fbo.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.color.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gpu.depth.get());
    // An incomplete target is stored all the same, so the message comes once per build and not on
    // each lookup.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogError("render texture " + std::to_string(target.id) + " (" + std::to_string(w) + "x" + std::to_string(h) +
                 ") cannot be drawn into");
    }
    // A fresh target shows transparent until a camera draws into it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // The old size may still be stored under this id, and emplace would leave it there.
    _targets.erase(target.id);
    return _targets.emplace(target.id, std::move(gpu)).first->second;
}

// What was used in the current frame carries its number and stays. The white and blank pixels live
// outside the maps and are not dropped.
void GpuCache::DropIdle() {
    DropOlderThan(_textures, _frame, _maxIdleFrames);
    DropOlderThan(_meshes, _frame, _maxIdleFrames);
    DropOlderThan(_targets, _frame, _maxIdleFrames);
}

}  // namespace platform::gl
