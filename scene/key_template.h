#pragma once
// The key that sits on a trap: a golden key standing on its bow, spinning.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace Pendra {

// A template named "Key": the Key component on the root, the spinning part
// "Rotation" below it holding the bow, the shaft and the bit.
engine::Ref<engine::SceneObject> BuildKeyTemplate(engine::World& world);

}  // namespace Pendra
