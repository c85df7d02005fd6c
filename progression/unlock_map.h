#pragma once
// The map-unlock gauge of the win screen: it follows the stored fill, pulses
// when full, and a full gauge unlocks the next tournament map.

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class UnlockMap : public engine::ComponentT<UnlockMap, PDBehaviour> {
public:
    // How fast the shown fill follows the stored one, per second.
    static constexpr float FILL_SPEED = 0.2f;
    static constexpr float PULSE_SCALE = 1.2f;
    static constexpr float PULSE_TIME = 1.0f;
    // Sums of sixths stored as floats land a hair off 1; that still is full.
    static constexpr float FULL_TOLERANCE = 1e-4f;

    engine::Ref<engine::ui::Image> iImage;
    engine::Ref<engine::ui::Image> iFill;
    engine::Ref<engine::Text> tFill;
    engine::Ref<engine::SceneObject> fxReward;

    // Unlocks the next map when the stored fill is full.
    void Take();
    // Raises the stored fill by `fill`, up to 1.
    void AddFill(float fill);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    float StoredFill() const;
    void StartPulse() const;
};

}  // namespace Pendra
