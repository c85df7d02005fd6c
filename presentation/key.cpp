/*
 * Starts an endless, constant-speed turn of the `rotation` part when the component starts, or logs
 * an error when that part is not set.
 */
#include "presentation/key.h"

#include "engine/core/engine.h"

namespace Pendra {

void Key::Start() {
    if (!rotation) {
        engine::Log::Error("Key: " + gameObject().name + " has nothing to spin");
        return;
    }
    rotation->transform()
        .DORotate({0.0f, 360.0f, 0.0f}, TURN_TIME, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

}  // namespace Pendra
