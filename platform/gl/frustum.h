#pragma once
// The renderer culls with the engine's view volume, the same one the render
// list leaves renderers out with.

#include "engine/render/frustum.h"

namespace platform::gl {

using Frustum = engine::Frustum;

}  // namespace platform::gl
