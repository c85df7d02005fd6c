#pragma once
// A trapdoor broken into a few pre-cut pieces: each piece is a box cut from
// the trapdoor's own frame, carries a BrokenPart, drops away and fades. The
// pieces live under the trap's "fracture root parent" object.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Trap;

class TrapFracture {
public:
    // How far a piece falls before it has shrunk away.
    static constexpr float FALL_DISTANCE = 3.0f;
    static constexpr float FALL_TIME = 1.2f;

    // Cuts `trap`'s trapdoor into columns x rows pieces under its fracture
    // root, hides the whole trapdoor, and returns the pieces. Nothing when the
    // trap has not been initialised yet (it has no fracture root).
    static std::vector<engine::Ref<engine::SceneObject>> Shatter(Trap& trap, int columns = 3, int rows = 2);
};

}  // namespace Pendra
