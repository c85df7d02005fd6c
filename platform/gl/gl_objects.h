/*
 * Wraps a GL name in a move-only handle with its delete function as a template argument, so a
 * texture handle and a buffer handle are different types and cannot be mixed up. A handle owns one
 * name or holds 0 for none. The destructor calls GL, so handles must go while their context is
 * still current.
 */
#pragma once
// Owning handles for OpenGL objects: each deletes its object when it goes.

#include "platform/gl/gl_api.h"

#include <string>
#include <utility>

namespace platform::gl {

template <void (*Delete)(GLuint)>
class GlHandle {
public:
    GlHandle() = default;
    // Takes ownership: the id must not be deleted elsewhere or given to a second handle.
    explicit GlHandle(GLuint id) : _id(id) {}
    ~GlHandle() { Reset(); }
    GlHandle(GlHandle&& other) noexcept : _id(std::exchange(other._id, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        // Without this test a self-move would delete the object and lose its name.
        if (this != &other) {
            Reset();
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    // Two copies would both delete the same name.
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    // Only lends the name; the handle still deletes it.
    GLuint get() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    void Reset() {
        if (_id != 0) Delete(_id);
        // Makes a second Reset, or the destructor after one, do nothing.
        _id = 0;
    }

private:
    GLuint _id = 0;
};

// These give the GL delete calls, most of which take a count and an array, the single-id form that
// GlHandle expects.
inline void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }
inline void DeleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
inline void DeleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
inline void DeleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
inline void DeleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
inline void DeleteProgram(GLuint id) { glDeleteProgram(id); }
inline void DeleteSampler(GLuint id) { glDeleteSamplers(1, &id); }

using TextureHandle = GlHandle<DeleteTexture>;
using BufferHandle = GlHandle<DeleteBuffer>;
using VertexArrayHandle = GlHandle<DeleteVertexArray>;
using FramebufferHandle = GlHandle<DeleteFramebuffer>;
using RenderbufferHandle = GlHandle<DeleteRenderbuffer>;
using ProgramHandle = GlHandle<DeleteProgram>;
using SamplerHandle = GlHandle<DeleteSampler>;

TextureHandle MakeTexture();
BufferHandle MakeBuffer();
VertexArrayHandle MakeVertexArray();
FramebufferHandle MakeFramebuffer();
RenderbufferHandle MakeRenderbuffer();
SamplerHandle MakeSampler();

// Compiles and links; an empty handle and `error` on failure.
ProgramHandle BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace platform::gl
