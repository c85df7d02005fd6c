#pragma once
// A challenger appearance as its content file describes it: the cartoon
// figure built from primitive shapes, the voice (`isMan`), the animation
// controller (states with their clips, the triggers that move between them),
// where the challenger holds its card, and the speech bubbles.

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/data/resources.h"
#include "engine/scene3d/mesh.h"
#include "engine/anim/animator_controller.h"
#include "progression/content/scene_parts.h"

namespace Pendra {

struct ChallengerFormat {
    // What the match sets and waits on: every appearance has them all.
    inline static const std::array<std::string, 6> TRIGGERS{"Yes", "No", "GetAnswer", "BeforeAnswer", "Win", "Lose"};
    inline static const std::array<std::string, 5> CLIPS{"Yes", "GetAnswer", "BeforeAnswer", "Win", "Lose"};
    static constexpr const char* FIGURE_NAME = "Figure";
    static constexpr const char* CHARACTER_POS_NAME = "character0";
    static constexpr const char* CANVAS_NAME = "Canvas";
    static constexpr const char* BUBBLE_NAME = "DialogueBubble";
    static constexpr const char* BUBBLE_IS_IT_NAME = "DialogueBubbleIsIt";
    static constexpr const char* BUBBLE_ANSWER_NAME = "DialogueBubbleAnswer";
    static constexpr const char* IMAGE_NAME = "Image";
    static constexpr const char* TEXT_NAME = "Text";

    struct Part {
        std::string name;
        std::string parent;  // another part's name; empty: the figure itself
        engine::PrimitiveType shape = engine::PrimitiveType::Box;
        glm::vec4 color{1.0f};
        ContentParts::Pose pose;
    };

    bool isMan = true;
    std::vector<Part> figure;
    // The animation controller file (engine animator format) and the controller.
    std::string animator;
    std::shared_ptr<const engine::AnimatorController> controller;
    ContentParts::Pose characterPos;
    ContentParts::Pose canvas;

    // False with the reason (naming the field) when the JSON is not an
    // appearance; the clips are read from `resources`.
    static bool Read(const nlohmann::json& json, engine::Resources& resources, ChallengerFormat& challenger,
                     std::string& error);
};

// The voice of an appearance, until the challenger component reads it from
// the template: the match picks the "Man" or "Woman" sound effects by it.
class ChallengerLook : public engine::ComponentT<ChallengerLook, engine::Component> {
public:
    bool isMan = true;
};

}  // namespace Pendra
