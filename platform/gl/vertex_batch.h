#pragma once
// Triangles of one pass and the runs that share a texture, so a board of
// cards sharing one picture goes out in one draw call.

#include "platform/gl/gl_api.h"

#include <vector>

#include "platform/gl/ui_geometry.h"

namespace platform::gl {

// How a run's triangles are drawn besides their picture.
struct RunLook {
    GLuint sampler = 0;    // 0 = the picture's own filtering
    bool written = false;  // opaque: its pixels are written over what is there, not blended
    bool operator==(const RunLook&) const = default;
};

struct DrawRun {
    GLuint texture = 0;
    GLint first = 0;
    GLsizei count = 0;
    RunLook look;
};

class VertexBatch {
public:
    std::vector<Vertex>& vertices() { return _vertices; }
    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<DrawRun>& runs() const { return _runs; }

    // The vertices appended since `firstVertex` use `texture`; they join the
    // previous run when it has the same texture and look.
    void CloseRun(GLuint texture, std::size_t firstVertex, RunLook look = {}) {
        CloseRun(texture, firstVertex, _vertices.size(), look);
    }
    // The same for the vertices from `firstVertex` up to `endVertex`, when
    // those after them go into a run of their own.
    void CloseRun(GLuint texture, std::size_t firstVertex, std::size_t endVertex, RunLook look) {
        const auto count = static_cast<GLsizei>(endVertex - firstVertex);
        if (count <= 0) return;
        if (!_runs.empty() && _runs.back().texture == texture && _runs.back().look == look &&
            static_cast<std::size_t>(_runs.back().first + _runs.back().count) == firstVertex) {
            _runs.back().count += count;
            return;
        }
        _runs.push_back({texture, static_cast<GLint>(firstVertex), count, look});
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
