#pragma once
// Translated texts. The tables are one JSON object from English text to
// translated text per language code, in "I18n/<CODE>"; keys missing from a
// language are taken from "I18nBase/<CODE>". Texts shown to the player pass
// through GetString with the English text as key; titles are upper-cased
// after translation with ToUpper, which knows accented and Cyrillic letters.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/data/sprite.h"
#include "services/base_manager.h"

namespace engine {
class Resources;
}

namespace Pendra::GameUtils {

// The translation tables: language code -> text key -> text.
struct I18nResourcesManager {
    std::map<std::string, std::map<std::string, std::string>> languages;
    // The codes in table order (the order the language button cycles through).
    std::vector<std::string> order;

    // Reads "I18n" and "I18nBase" of `resources`. A file that is not a JSON
    // object of strings is left out with an error naming it.
    static I18nResourcesManager Load(engine::Resources& resources);
};

class I18nManager : public engine::ComponentT<I18nManager, BaseManager> {
public:
    static constexpr const char* FOLDER = "I18n";
    static constexpr const char* BASE_FOLDER = "I18nBase";
    // Flags of the languages, "Flags/<CODE>".
    static constexpr const char* FLAGS_FOLDER = "Flags";
    inline static const std::string DEFAULT_LANGUAGE = "EN";
    // The two-letter codes a system language can map to.
    static const std::vector<std::string>& KNOWN_CODES();

    I18nResourcesManager i18nResources;

    // Runs after every language change, so that shown texts refresh.
    engine::Event<> onLanguageChanged;

    // Registers into the facade, loads the tables and picks the language.
    void Awake() override;

    // The text of `key` in the current language; `key` itself when there is
    // none or it is empty.
    std::string GetString(const std::string& key) const;
    // GetString, upper-cased: for titles.
    std::string GetStringUpper(const std::string& key) const;
    const std::string& GetLanguage() const { return _language; }
    // The next language of the tables (wrapping), stored and applied.
    void NextLanguages();
    // Stores and applies `lang` when the tables hold it; else nothing changes.
    void SetLanguage(const std::string& lang);
    // The flag of the current language; none when content has no flag.
    engine::SpritePtr GetCurrentStrite() const;
    bool HasLanguage(const std::string& lang) const;
    std::size_t LanguageCount() const { return i18nResources.order.size(); }

    // A system language ("fr", "pt-BR", "zh_CN", "Russian") as one of the
    // known two-letter upper-case codes; "EN" for an unlisted one.
    static std::string MapSystemLanguage(std::string_view systemLanguage);
    // Upper case of every script ("ß" gives "SS"); broken bytes are kept as they are.
    static std::string ToUpper(std::string_view text);
    // The first letter in upper case, the rest as it is.
    static std::string ToUpperFirst(std::string_view text);

    // Reloads the tables from the facade's resources and picks the language.
    void LoadTables();

private:
    void ChooseLanguage();
    void Apply(const std::string& lang);

    std::string _language = DEFAULT_LANGUAGE;
};

}  // namespace Pendra::GameUtils
