#pragma once
// Physics and rendering layers: 32 of them, each a bit of a mask. Layers 0-7
// are the engine's own ("Default", "TransparentFX", "Ignore Raycast", "Water",
// "UI"); the scene names the game's layers ("Trap") with DefineLayer before it
// builds objects on them. The names are process-wide, like the layer table of
// a project.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int LAYER_COUNT = 32;
    static constexpr int FIRST_USER_LAYER = 8;
    static constexpr int EVERYTHING = ~0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int bits) : value(bits) {}

    // The index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for an unnamed layer or an index out of range.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing (each logged once per call).
    static int GetMask(std::initializer_list<std::string_view> names);

    // Names a layer: its index when the name is already defined, else the first
    // unnamed user layer. -1 (logged) when the name is empty or all are taken.
    static int DefineLayer(std::string_view name);
    // Names a given layer; false (logged) for an index out of range or an engine layer.
    static bool SetLayerName(int layer, std::string_view name);

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < LAYER_COUNT && (value & (1 << layer)) != 0;
    }

    int value = EVERYTHING;
};

}  // namespace engine
