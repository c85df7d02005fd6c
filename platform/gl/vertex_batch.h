#pragma once
// Triangles of one pass and the runs that share a texture, so a board of
// cards sharing one picture goes out in one draw call.

#include "platform/gl/gl_api.h"

#include <vector>

#include "platform/gl/ui_geometry.h"

namespace platform::gl {

struct DrawRun {
    GLuint texture = 0;
    GLint first = 0;
    GLsizei count = 0;
};

class VertexBatch {
public:
    std::vector<Vertex>& vertices() { return _vertices; }
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<DrawRun>& runs() const { return _runs; }

    // The vertices appended since `firstVertex` use `texture`; they join the
    // previous run when it has the same texture.
    void CloseRun(GLuint texture, std::size_t firstVertex) {
        const auto count = static_cast<GLsizei>(_vertices.size() - firstVertex);
        if (count == 0) return;
        if (!_runs.empty() && _runs.back().texture == texture &&
            static_cast<std::size_t>(_runs.back().first + _runs.back().count) == firstVertex) {
            _runs.back().count += count;
            return;
        }
        _runs.push_back({texture, static_cast<GLint>(firstVertex), count});
    }

    void Clear() {
        _vertices.clear();
        _runs.clear();
    }

private:
    std::vector<Vertex> _vertices;
    std::vector<DrawRun> _runs;
};

}  // namespace platform::gl
