#pragma once
// The keys panel's scene: the key indicator of the game screens and the gift
// screen of nine boxes with its special gift, its key indicator and its ad
// and no-thanks buttons.

#include "engine/core/scene_object.h"

namespace Pendra {

// Above the win, lose and home screens, below the coin counter.
constexpr int GIFT_SORTING_ORDER = 40;

// Lays out the boxes of the gift screen on a grid of three columns, in child
// order, as they are added.
class GiftGrid : public engine::ComponentT<GiftGrid> {
public:
    float cellWidth = 300.0f;
    float cellHeight = 300.0f;
    int columns = 3;

    void Awake() override { Arrange(); }
    void Update() override { Arrange(); }
    void Arrange() const;
};

}  // namespace Pendra
