/*
 * Maps each haptic preset to a string literal, so the returned pointer stays valid and must not be
 * freed.
 */
#include "engine/device/devices.h"

namespace engine {

const char* HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Light: return "Light";
        case HapticPreset::Medium: return "Medium";
        case HapticPreset::Heavy: return "Heavy";
        case HapticPreset::Soft: return "Soft";
        case HapticPreset::Rigid: return "Rigid";
        case HapticPreset::Failure: return "Failure";
        case HapticPreset::Selection: return "Selection";
        case HapticPreset::Success: return "Success";
        case HapticPreset::Warning: return "Warning";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

}  // namespace engine
