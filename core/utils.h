#pragma once
// Build switches and small helpers shared by the game's components.

#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace Pendra {

class Utils {
public:
    // When set, the catalogue checks the cast for characters with identical
    // answers at start.
    static constexpr bool DEBUG_CHARACTERS = false;

    // A text turned to upper case for a title, accented and Cyrillic letters
    // included, so translated praise reads right in every language.
    static std::string ToUpperText(std::string_view text);
    // The first letter of a translated text in upper case, whatever its
    // script, so a bubble or a button starts right in every language.
    static std::string ToUpperFirstLetter(std::string_view text);

    // Shows or hides a screen: activates or deactivates its object and
    // records the change in the trace.
    static void SetScreenShown(engine::Component& screen, std::string_view name, bool shown);
};

}  // namespace Pendra
