#pragma once
// The GL entry points: on the desktop OpenGL 3.3 core through epoxy, in the
// browser WebGL2, which is OpenGL ES 3.0.

#ifdef TRAPDOOR_WEB
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform::gl {

// The context's OpenGL version times ten (33 for 3.3). WebGL2 offers all the
// renderer asks of 3.3, with its shaders in their ES form (see BuildProgram).
inline int ContextGlVersion() {
#ifdef TRAPDOOR_WEB
    return 33;
#else
    return epoxy_gl_version();
#endif
}

}  // namespace platform::gl
