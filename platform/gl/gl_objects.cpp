/*
 * Creates OpenGL objects inside handles that own them, and builds programs from a vertex and a
 * fragment source. BuildProgram passes each source to Compile, which fits it to the context
 * through ForThisContext, and then links the two. Failures come back as an empty handle with the
 * GL log in `error`. All of it needs a current GL context on the calling thread.
 */
#include "platform/gl/gl_objects.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::gl {

TextureHandle MakeTexture() {
    // GL never generates the name 0, so if the call fails the handle stays empty and deletes
    // nothing. The same holds for the other Make functions.
    GLuint id = 0;
    glGenTextures(1, &id);
    return TextureHandle(id);
}
BufferHandle MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return BufferHandle(id);
}
VertexArrayHandle MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArrayHandle(id);
}
FramebufferHandle MakeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return FramebufferHandle(id);
}
SamplerHandle MakeSampler() {
    GLuint id = 0;
    glGenSamplers(1, &id);
    return SamplerHandle(id);
}
RenderbufferHandle MakeRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return RenderbufferHandle(id);
}

namespace {

// Frees its shader on every way out of BuildProgram. Keep it a local and do not copy it: each copy
// would delete the same shader.
struct ShaderHandle {
    GLuint id = 0;
    ~ShaderHandle() {
        if (id != 0) glDeleteShader(id);
    }
};

#ifdef TRAPDOOR_WEB
// The shaders are written for OpenGL 3.3 core; WebGL2 takes the same code as
// GLSL ES 3.00, which asks for precisions where the desktop has defaults.
std::string ForThisContext(const char* source) {
    constexpr std::string_view desktop = "#version 330 core\n";
    std::string_view text(source);
    if (text.substr(0, desktop.size()) == desktop) text.remove_prefix(desktop.size());
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n" + std::string(text);
}
#else
std::string ForThisContext(const char* source) { return source; }
#endif

bool Compile(GLuint shader, const char* desktopSource, std::string& error) {
    const std::string code = ForThisContext(desktopSource);
    // Points into `code`, which must live until glShaderSource has copied the text. The null
    // length argument there means the text ends at its terminator.
    const char* source = code.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminator and is 0 without a log. At least one zeroed
    // character keeps log.data() a valid string either way.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader does not compile: ") + log.data();
    return false;
}

}  // namespace

ProgramHandle BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    ShaderHandle vertex{glCreateShader(GL_VERTEX_SHADER)};
    ShaderHandle fragment{glCreateShader(GL_FRAGMENT_SHADER)};
    // Stops at the first failure, so when both sources are bad `error` tells of the vertex shader
    // only.
    if (!Compile(vertex.id, vertexSource, error) || !Compile(fragment.id, fragmentSource, error)) return {};
    ProgramHandle program(glCreateProgram());
    glAttachShader(program.get(), vertex.id);
    glAttachShader(program.get(), fragment.id);
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader does not link: ") + log.data();
        // The program's handle goes out of scope here and deletes the program that failed to link.
        return {};
    }
    // The shaders are still attached when their handles delete them; GL only marks them and frees
    // them once the program goes.
    return program;
}

}  // namespace platform::gl
