#pragma once
// The publisher's static helpers: shuffles, name functions, number display and
// the find-descendant helper.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Pendra::GameUtils {

class PdArrayExtensions {
public:
    // Fisher-Yates from the last element down: for n from the size down to 2,
    // k uniform in [0, n), swap positions n - 1 and k. Draws from a fresh
    // clock-seeded generator, or from the world's when the run is seeded.
    template <class T>
    static std::vector<T>& RandomSelf(std::vector<T>& array) {
        engine::ShuffleSource source;
        for (int n = static_cast<int>(array.size()); n > 1; --n) {
            const int k = source.Range(0, n);
            std::swap(array[static_cast<std::size_t>(n - 1)], array[static_cast<std::size_t>(k)]);
        }
        return array;
    }
    // A shuffled copy; the original keeps its order.
    template <class T>
    static std::vector<T> Random(const std::vector<T>& array) {
        std::vector<T> copy = array;
        RandomSelf(copy);
        return copy;
    }
    // The enabled components, in order (none handles are dropped too).
    template <class T>
    static std::vector<T*> RemoveDisable(const std::vector<T*>& components) {
        std::vector<T*> kept;
        for (T* c : components) {
            if (c && c->enabledSelf()) kept.push_back(c);
        }
        return kept;
    }
    template <class T>
    static std::vector<engine::Ref<T>> RemoveDisable(const std::vector<engine::Ref<T>>& components) {
        std::vector<engine::Ref<T>> kept;
        for (const auto& c : components) {
            if (c && c->enabledSelf()) kept.push_back(c);
        }
        return kept;
    }
};

class PdStringExtensions {
public:
    // One space between a lower-case ASCII letter and an upper-case one after it.
    static std::string AddSpacesToSentence(std::string_view s);
    // "BlondHair" -> "Blond hair".
    static std::string EnumToString(std::string_view s);
    // First character upper case, the rest unchanged.
    static std::string ToCapitalize(std::string_view s);
    // "Blond hair" -> "blondHair".
    static std::string ToCamelCase(std::string_view s);
};

class PdIntegerExtensions {
public:
    // Digits grouped by "," in threes: 1234567 -> "1,234,567", -1234 -> "-1,234".
    static std::string ToDisplay(long long value);
};

class PdFloatExtensions {
public:
    // Whole minutes and seconds, "{0:00}:{1:00}": 75 -> "01:15".
    static std::string ToStringTime(float seconds);
};

class PdTransformExtensions {
public:
    // Depth-first search of the descendants (inactive included), each child
    // compared before its own children. With `assert` a miss is logged as
    // "<object name> do not have object <name>".
    static engine::SceneObject* FindDeepChild(const engine::SceneObject& parent, const std::string& name,
                                              bool assert = false);
};

}  // namespace Pendra::GameUtils
