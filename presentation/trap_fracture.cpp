/*
 * Swaps a trap's door for a grid of thin boxes that drop and tumble. Shatter checks the trap and
 * its model before creating anything, so a refused call returns an empty list and leaves the scene
 * unchanged. It then sizes the pieces from the mesh bounds, starts two tweens on each one, and
 * finally hides the model.
 */
#include "presentation/trap_fracture.h"

#include "engine/core/engine.h"
#include "engine/scene3d/collider.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "presentation/broken_part.h"
#include "presentation/trap.h"
#include "presentation/trap_tile.h"

namespace Pendra {

namespace {

constexpr float MAX_TUMBLE = 120.0f;

}  // namespace

std::vector<engine::Ref<engine::SceneObject>> TrapFracture::Shatter(Trap& trap, int columns, int rows) {
    std::vector<engine::Ref<engine::SceneObject>> pieces;
    // The fracture root exists only after the trap's first Reset, so that must come before.
    // Refusing counts below 1 also keeps the divisions for `cell` away from zero.
    if (!trap.fractureRoot() || !trap.pivot || columns < 1 || rows < 1) {
        engine::Log::Error("TrapFracture: " + trap.gameObject().name + " is not ready to break");
        return pieces;
    }
    engine::SceneObject* model = trap.gameObject().FindDescendant(Trap::MODEL_NAME);
    auto* filter = model ? model->GetComponent<engine::MeshFilter>() : nullptr;
    auto* renderer = model ? model->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!filter || !filter->mesh || !renderer) {
        engine::Log::Error("TrapFracture: " + trap.gameObject().name + " has no trapdoor model to break");
        return pieces;
    }
    // The pieces are cut from the door's footprint in the model's own space,
    // so they sit where the door was, whatever its pose.
    const glm::vec3 low = filter->mesh->boundsMin;
    const glm::vec3 high = filter->mesh->boundsMax;
    // The mesh height is held between 0.02 and 0.08: 0.05 stays, 0.3 becomes 0.08 and 0.01 becomes
    // 0.02.
    const float thickness = std::max(0.02f, std::min(0.08f, high.y - low.y));
    // cell.y is a depth along z, not a height.
    const glm::vec2 cell((high.x - low.x) / static_cast<float>(columns), (high.z - low.z) / static_cast<float>(rows));
    engine::MaterialPtr wood = renderer->sharedMaterial();
    // The pieces are the door's: its own wood when the model has a door slot.
    if (renderer->sharedMaterials.size() > static_cast<std::size_t>(TrapTile::DOOR_SLOT)) {
        wood = renderer->materials()[static_cast<std::size_t>(TrapTile::DOOR_SLOT)];
    } else if (!renderer->sharedMaterials.empty()) {
        wood = renderer->materials().front();
    }

    engine::SceneObject& root = *trap.fractureRoot();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Adding 0.5 gives the centre of a cell: with three columns from -1.5 to 1.5, the
            // centres are -1, 0 and 1.
            const glm::vec3 local(low.x + cell.x * (static_cast<float>(c) + 0.5f), high.y - thickness * 0.5f,
                                  low.z + cell.y * (static_cast<float>(r) + 0.5f));
            engine::SceneObject& piece = root.CreateChild("piece" + std::to_string(r * columns + c));
            // The pieces are children of the fracture root, not of the model, so the model-space
            // point is converted to world space.
            piece.transform().SetPosition(model->transform().TransformPoint(local));
            piece.transform().SetRotation(model->transform().rotation());
            piece.transform().SetLocalScale({cell.x * 0.96f, thickness, cell.y * 0.96f});
            piece.AddComponent<engine::MeshFilter>(engine::Primitives::Box());
            piece.AddComponent<engine::MeshRenderer>().sharedMaterials = {wood};
            piece.AddComponent<engine::BoxCollider>();
            piece.AddComponent<BrokenPart>();
            const glm::vec3 tumble(engine::Random::Range(-MAX_TUMBLE, MAX_TUMBLE), engine::Random::Range(-MAX_TUMBLE, MAX_TUMBLE),
                                   engine::Random::Range(-MAX_TUMBLE, MAX_TUMBLE));
            // InQuad starts slowly and speeds up as a real fall does. The tumble lasts equally
            // long, so both end together.
            piece.transform().DOMoveY(piece.transform().position().y - FALL_DISTANCE, FALL_TIME).SetEase(engine::Ease::InQuad);
            piece.transform().DORotate(piece.transform().eulerAngles() + tumble, FALL_TIME).SetEase(engine::Ease::Linear);
            pieces.emplace_back(piece);
        }
    }
    // Only drawing stops; the model object stays in place.
    if (auto* doorRenderer = model->GetComponent<engine::MeshRenderer>()) doorRenderer->SetEnabled(false);
    return pieces;
}

}  // namespace Pendra
