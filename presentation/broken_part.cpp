/*
 * Replaces a piece's box collider and starts the tween that shrinks and then destroys it, all from
 * Awake.
 */
#include "presentation/broken_part.h"

#include "engine/core/engine.h"
#include "engine/scene3d/collider.h"

namespace Pendra {

void BrokenPart::Awake() {
    PDBehaviour::Awake();
    if (auto* cut = GetComponent<engine::BoxCollider>()) engine::DestroyImmediate(cut);
    auto& collider = gameObject().AddComponent<engine::BoxCollider>();
    // Fitting sets the size, so the shrink has to come after it.
    collider.FitToMesh();
    collider.size *= COLLIDER_SHRINK;

    const float linger = engine::Random::Range(MIN_LINGER, MAX_LINGER);
    // The piece may be destroyed before the tween ends, so the callback checks a Ref.
    const engine::Ref<engine::SceneObject> piece(gameObject());
    transform().DOScale(glm::vec3(0.0f), SHRINK_TIME).SetDelay(linger).SetEase(engine::Ease::InBack).OnComplete([piece] {
        if (piece) engine::Destroy(piece.get());
    });
}

}  // namespace Pendra
