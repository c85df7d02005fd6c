#pragma once
// The map-unlock gauge of the win screen: it shows the tournament being
// played, the rounds won so far in shares of the map's rounds; it follows the
// stored fill, pulses when full, and a full gauge (the map's final won)
// unlocks the next tournament map.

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
    // A fill stored a hair below 1 (sums of shares as floats) still is full.
    static constexpr float FULL_TOLERANCE = 1e-4f;

    engine::Ref<engine::ui::Image> iImage;
    engine::Ref<engine::ui::Image> iFill;
    engine::Ref<engine::Text> tFill;
    engine::Ref<engine::SceneObject> fxReward;

    // Unlocks the next map when the stored fill is full.
    void Take();
    // Raises the stored fill by `fill`, up to 1.
    void AddFill(float fill);
    // Stores the fill of the tournament being played: `wonRounds` of the
    // map's `rounds`; full once its final is won.
    void ShowTournament(int wonRounds, int rounds);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    float StoredFill() const;
    void StartPulse() const;
};

}  // namespace Pendra
