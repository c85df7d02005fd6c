#pragma once
// A shown text that follows the player's language: it holds the English key
// (and the values of its "{0}", "{1}" places) and rewrites the Text on its
// object whenever the language changes, so every screen refreshes at once.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene_object.h"

namespace Pendra::GameUtils {

class TranslatedText : public engine::ComponentT<TranslatedText> {
public:
    std::string key;
    std::vector<std::string> arguments;
    // Titles are upper-cased after translation.
    bool upperCase = false;

    TranslatedText() = default;
    TranslatedText(const TranslatedText& other);

    void Awake() override;
    void OnDestroy() override;

    // Changes the key (and places) and shows it now.
    void SetKey(std::string newKey, std::vector<std::string> newArguments = {});
    // Writes the translated text into the object's Text.
    void Refresh() const;

    // "{0}", "{1}", ... of `text` replaced by the arguments; other braces kept.
    static std::string Format(const std::string& text, const std::vector<std::string>& arguments);

private:
    engine::ListenerId _listener = 0;
};

}  // namespace Pendra::GameUtils
