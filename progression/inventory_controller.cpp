/*
 * Slides the collection's grid by moving its root left of the position recorded in Awake. Drags
 * and wheel turns only add to a pending distance; Update moves part of it into the offset each
 * frame, and PlaceBoard limits the offset and applies it. SlideTo drives the same offset by a
 * tween, and drag and wheel input is ignored until that ends. LateUpdate places the grid again, so
 * an offset changed after Update still shows in the same frame.
 */
#include "progression/inventory_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/pan_gesture.h"
#include "engine/ui/screen.h"
#include "progression/inventory.h"

namespace Pendra {

Inventory* InventoryController::Collection() const { return inventory ? inventory.get() : INVENTORY.get(); }

void InventoryController::Awake() {
    PDBehaviour::Awake();
    const Inventory* collection = Collection();
    // Every placement is measured from this point rather than from the last one, so no error
    // builds up.
    if (collection && collection->board) _defaultPosition = collection->board->transform().position();
}

void InventoryController::GestureManager(const engine::PanGesture& gesture) {
    if (gesture.state() != engine::PanGesture::State::Executing) return;
    const Inventory* collection = Collection();
    if (_sliding || (collection && collection->isAnimate)) return;
    const float width = static_cast<float>(std::max(1, engine::Screen::width()));
    const glm::vec2 moved = gesture.deltaPosition();
    // On a screen 1242 pixels wide, a moved.x of -10 adds 10 * 0.008 = 0.08 to the pending
    // distance; at half that width it adds 0.16, so a drag across the whole screen slides equally
    // far on both.
    _delta += glm::vec2(moved.x * -REFERENCE_WIDTH, moved.y * REFERENCE_WIDTH) / width * SLIDE_SPEED;
}

void InventoryController::TakeWheel() {
    const Inventory* collection = Collection();
    if (_sliding || !collection || collection->isAnimate) return;
    for (const engine::WheelEvent& wheel : gameObject().world().input().wheels) {
        // Turning the wheel away from the player goes back toward the first cards.
        _delta.x -= wheel.delta * collection->elementSize.x;
    }
}

void InventoryController::Update() {
    TakeWheel();
    // A pending distance of 1 gives a step of 0.3 and leaves 0.7, then 0.21 and so on, which makes
    // the glide. A distance of 100 would give 30 and is cut to 20.
    const float step = std::clamp(GLIDE * _delta.x, STEP_MIN, STEP_MAX);
    _delta.x -= step;
    _offset += step;
    PlaceBoard();
}

void InventoryController::LateUpdate() { PlaceBoard(); }

void InventoryController::PlaceBoard() {
    Inventory* collection = Collection();
    const float length = collection ? collection->GetBoardLenght() : 0.0f;
    // Tweened offsets pass through here too, so no slide leaves the grid. With 8 columns of width
    // 1.5 and 3 in view, the limit is 5 * 1.5 = 7.5.
    _offset = std::clamp(_offset, 0.0f, length);
    if (collection && collection->board) {
        collection->board->transform().SetPosition(_defaultPosition + glm::vec3(-_offset, 0.0f, 0.0f));
    }
}

engine::Tween InventoryController::SlideTo(float posX) {
    _sliding = true;
    // Drops what is left of a drag, or Update would keep adding its steps to the offset the tween
    // is writing.
    _delta = glm::vec2(0.0f);
    const engine::Ref<InventoryController> self(this);
    return engine::Tween::To<float>([self] { return self ? self->_offset : 0.0f; },
                                    [self](float value) {
                                        if (self) self->_offset = value;
                                    },
                                    _offset + posX, SLIDE_TIME)
        .SetTarget(gameObject())
        .OnComplete([self] {
            if (self) self->_sliding = false;
        });
}

}  // namespace Pendra
