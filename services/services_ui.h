#pragma once
// Small builders for the services layer's own screens (the ad overlay, the
// ad network's debugger, the consent screen): each on a top canvas of its own,
// above the game's screens.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace Pendra::GameUtils::ServicesUi {

// A new root object with a canvas drawn above the game's, and a full-screen
// dark backdrop that keeps presses from the screens below.
engine::SceneObject& TopCanvas(const std::string& name, int sortingOrder, const glm::vec4& backdrop);

// A child with a rect of `size` centred at `position` (canvas units from the
// parent's centre).
engine::RectTransform& Element(engine::SceneObject& parent, const std::string& name, const glm::vec2& position,
                               const glm::vec2& size);

engine::ui::Image& Panel(engine::SceneObject& parent, const std::string& name, const glm::vec2& position,
                         const glm::vec2& size, const glm::vec4& color);

engine::Text& Label(engine::SceneObject& parent, const std::string& name, const std::string& text,
                    const glm::vec2& position, const glm::vec2& size, int fontSize,
                    const glm::vec4& color = glm::vec4(1.0f));

// A coloured button with a centred label; its label is the button's first child.
engine::Button& LabelButton(engine::SceneObject& parent, const std::string& name, const std::string& text,
                            const glm::vec2& position, const glm::vec2& size, const glm::vec4& color);

// The label of a button made by LabelButton.
engine::Text* ButtonLabel(const engine::Button& button);

}  // namespace Pendra::GameUtils::ServicesUi
