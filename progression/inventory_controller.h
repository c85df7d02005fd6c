#pragma once
// Slides the collection's grid sideways: the finger (or the mouse) drags it
// with a glide, the wheel moves it a column a notch, and an unlock slides it
// on its own to bring a card into view.

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace engine {
class PanGesture;
}

namespace Pendra {

class Inventory;

class InventoryController : public engine::ComponentT<InventoryController, PDBehaviour> {
public:
    static constexpr float SLIDE_SPEED = 0.008f;
    // The finger's movement in pixels is measured against a screen this wide.
    static constexpr float REFERENCE_WIDTH = 1242.0f;
    // Part of the remaining distance applied each frame.
    static constexpr float GLIDE = 0.3f;
    static constexpr float STEP_MIN = -10.0f;
    static constexpr float STEP_MAX = 20.0f;
    static constexpr float SLIDE_TIME = 0.6f;

    // The collection whose grid this slides; the shared collection when none.
    engine::Ref<Inventory> inventory;

    // Fed by the pan gesture while the game's own object is hidden.
    void GestureManager(const engine::PanGesture& gesture);
    // Slides the grid by `posX` over 0.6 s; the caller chains on the tween.
    engine::Tween SlideTo(float posX);

    float offset() const { return _offset; }
    bool sliding() const { return _sliding; }
    const glm::vec2& delta() const { return _delta; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    Inventory* Collection() const;
    void TakeWheel();
    void PlaceBoard();

    glm::vec2 _delta{0.0f};
    glm::vec3 _defaultPosition{0.0f};
    float _offset = 0.0f;
    bool _sliding = false;
};

}  // namespace Pendra
