#pragma once
// The key indicator: three slots, each a dim key with the lit key as its
// first child, shown while the player holds that many keys.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "scene/screen_parts.h"

namespace Pendra {

constexpr float KEY_SLOT_SIZE = 84.0f;

engine::SceneObject& BuildKeysIndicator(engine::SceneObject& parent, const ScreenParts::Art& art,
                                        const std::string& name, glm::vec2 anchor, glm::vec2 position,
                                        float slotSize = KEY_SLOT_SIZE);

}  // namespace Pendra
