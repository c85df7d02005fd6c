/*
 * Keeps one process-wide table of 32 layer names and turns names into indices and bit masks.
 * Lookups scan the table from index 0, DefineLayer fills the first unnamed user slot, and
 * SetLayerName overwrites a chosen one. An empty string marks an unnamed slot, which is why
 * NameToLayer and DefineLayer turn empty names away.
 */
#include "engine/scene3d/layer_mask.h"

#include <array>

#include "engine/core/log.h"

namespace engine {
namespace {

std::array<std::string, LayerMask::LAYER_COUNT>& Names() {
    // Built on the first call, so the table is ready whenever it is first asked for. Slots 3, 6
    // and 7 stay unnamed, and DefineLayer never hands them out because it starts at 8.
    static std::array<std::string, LayerMask::LAYER_COUNT> names = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (const std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        // "Water" (4) and "UI" (5) give 16 | 32 = 48; repeating a name changes nothing.
        mask |= 1 << layer;
    }
    return mask;
}

int LayerMask::DefineLayer(std::string_view name) {
    if (name.empty()) {
        Log::Error("LayerMask: a layer needs a name");
        return -1;
    }
    if (const int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    for (int i = FIRST_USER_LAYER; i < LAYER_COUNT; ++i) {
        if (names[static_cast<std::size_t>(i)].empty()) {
            names[static_cast<std::size_t>(i)] = std::string(name);
            return i;
        }
    }
    Log::Error("LayerMask: no free layer left for \"" + std::string(name) + "\"");
    return -1;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < FIRST_USER_LAYER || layer >= LAYER_COUNT) {
        Log::Error("LayerMask: layer " + std::to_string(layer) + " cannot be renamed");
        return false;
    }
    // An empty name makes the slot unnamed again, and DefineLayer may then reuse it.
    Names()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

}  // namespace engine
