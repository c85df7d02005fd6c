/*
 * Turns named haptic requests into device vibrations, limited in rate. The public preset methods
 * all pass through Play, which checks the switches, then compares the time with the earliest one
 * allowed for that vibration key, and only then records a new time and calls the device.
 */
#include "services/vibration_manager.h"

#include "engine/core/engine.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"

namespace Pendra::GameUtils {

const char* VibrationManager::PresetName(engine::HapticPreset preset) {
    switch (preset) {
        case engine::HapticPreset::Light: return "LightImpact";
        case engine::HapticPreset::Medium: return "MediumImpact";
        case engine::HapticPreset::Heavy: return "HeavyImpact";
        case engine::HapticPreset::Soft: return "SoftImpact";
        case engine::HapticPreset::Rigid: return "RigidImpact";
        case engine::HapticPreset::Failure: return "Failure";
        case engine::HapticPreset::Selection: return "Selection";
        case engine::HapticPreset::Success: return "Success";
        case engine::HapticPreset::Warning: return "Warning";
    }
    // Reached only by a value outside the listed presets; those share the light preset's name, and
    // so its vibration keys.
    return "LightImpact";
}

void VibrationManager::Awake() {
    if (PDManager* facade = OwnFacade()) facade->vibrationManager = engine::Ref<VibrationManager>(this);
}

bool VibrationManager::CanVibrate() const {
    const PDManager* facade = PDManager::Get();
    if (!facade || !facade->pdConfig.Vibration) return false;
    // With no data manager, the configuration switch alone decides.
    return !facade->dataManager || facade->dataManager->GetVibration();
}

void VibrationManager::Play(engine::HapticPreset preset, float delta, const std::string& key) {
    if (!CanVibrate()) return;
    // Light with an empty key gives "LightImpact-". Another key or preset has its own wait, so the
    // two do not block each other.
    const std::string vibrationKey = std::string(PresetName(preset)) + "-" + key;
    // Real seconds, like the effects: frozen game time must not block them.
    const float now = engine::Time().unscaledTime();
    if (const auto known = _nextAllowed.find(vibrationKey); known != _nextAllowed.end() && now < known->second) {
        return;
    }
    // Only an accepted request moves the time. After one at 5.00 with delta 0.03, calls are
    // refused until 5.03, and those refusals do not push the limit further, so a steady stream of
    // calls still vibrates.
    _nextAllowed[vibrationKey] = now + delta;
    engine::Trace::Emit("haptic", [&] {
        return engine::TraceFields{{"preset", PresetName(preset)}, {"key", key}};
    });
    // On a device without haptics the request still counts for the wait and appears in the trace.
    if (const auto& haptics = engine::GetDevices().haptics) haptics->Play(preset);
}

void VibrationManager::LightImpact(float delta, const std::string& key) { Play(engine::HapticPreset::Light, delta, key); }
void VibrationManager::MediumImpact(float delta, const std::string& key) { Play(engine::HapticPreset::Medium, delta, key); }
void VibrationManager::HeavyImpact(float delta, const std::string& key) { Play(engine::HapticPreset::Heavy, delta, key); }
void VibrationManager::SoftImpact(float delta, const std::string& key) { Play(engine::HapticPreset::Soft, delta, key); }
void VibrationManager::RigidImpact(float delta, const std::string& key) { Play(engine::HapticPreset::Rigid, delta, key); }
void VibrationManager::Failure(float delta, const std::string& key) { Play(engine::HapticPreset::Failure, delta, key); }
void VibrationManager::Selection(float delta, const std::string& key) { Play(engine::HapticPreset::Selection, delta, key); }
void VibrationManager::Success(float delta, const std::string& key) { Play(engine::HapticPreset::Success, delta, key); }
void VibrationManager::Warning(float delta, const std::string& key) { Play(engine::HapticPreset::Warning, delta, key); }

}  // namespace Pendra::GameUtils
