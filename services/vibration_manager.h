#pragma once
// Haptic feedback by preset. Each request names a preset and a caller's key;
// the vibration key (preset name + "-" + key) does not vibrate again within
// its `delta` seconds.

#include <map>
#include <string>

#include "engine/device/devices.h"
#include "services/base_manager.h"

namespace Pendra::GameUtils {

class VibrationManager : public engine::ComponentT<VibrationManager, BaseManager> {
public:
    void Awake() override;

    void LightImpact(float delta = 0.03f, const std::string& key = "");
    void MediumImpact(float delta = 0.03f, const std::string& key = "");
    void HeavyImpact(float delta = 0.03f, const std::string& key = "");
    void SoftImpact(float delta = 0.03f, const std::string& key = "");
    void RigidImpact(float delta = 0.03f, const std::string& key = "");
    void Failure(float delta = 0.03f, const std::string& key = "");
    void Selection(float delta = 0.03f, const std::string& key = "");
    void Success(float delta = 0.03f, const std::string& key = "");
    void Warning(float delta = 0.03f, const std::string& key = "");

    // The configuration's vibration switch and the player's are both on.
    bool CanVibrate() const;

    // The preset name a vibration key starts with ("LightImpact").
    static const char* PresetName(engine::HapticPreset preset);

private:
    void Play(engine::HapticPreset preset, float delta, const std::string& key);

    std::map<std::string, float> _nextAllowed;
};

}  // namespace Pendra::GameUtils
