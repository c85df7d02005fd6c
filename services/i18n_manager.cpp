/*
 * Loads the translation tables, picks a language and answers text lookups in it. Loading merges
 * each language's base table into its main one, so a lookup later needs only one table. The
 * language comes from the data store, or else from the device, and falls back to the default when
 * no table exists for it. Changes made through SetLanguage or NextLanguages are stored first, then
 * applied and announced to listeners.
 */
#include "services/i18n_manager.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/resources.h"
#include "engine/util/utf8.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"

namespace Pendra::GameUtils {

namespace {

using Table = std::map<std::string, std::string>;

// A translation table is a JSON object whose every value is a string.
std::optional<Table> ReadTable(const nlohmann::json& json) {
    // One value that is not a string rejects the whole table, not just its own key.
    if (!json.is_object()) return std::nullopt;
    Table table;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) return std::nullopt;
        table.emplace(key, value.get<std::string>());
    }
    return table;
}

void ReportBadTable(const std::string& path) {
    engine::Log::Error("[I18n] " + path + ".json: not a JSON object of strings; left out");
}

}  // namespace

const std::vector<std::string>& I18nManager::KNOWN_CODES() {
    static const std::vector<std::string> codes{
        "AF", "AR", "BG", "CS", "DA", "DE", "EL", "EN", "ES", "ET", "FI", "FO", "FR", "HU", "IN", "IS", "IT", "IW",
        "JA", "KO", "LT", "LV", "NL", "NO", "PL", "PT", "RO", "RU", "SH", "SK", "SL", "SV", "TH", "TR", "VI", "ZH"};
    return codes;
}

I18nResourcesManager I18nResourcesManager::Load(engine::Resources& resources) {
    I18nResourcesManager tables;
    for (const auto& [code, asset] : resources.LoadAll<engine::JsonAsset>(I18nManager::FOLDER)) {
        const std::string path = std::string(I18nManager::FOLDER) + "/" + code;
        std::optional<Table> table = ReadTable(asset->json);
        // A bad main table drops the language altogether; its base table is not tried in its
        // place.
        if (!table) {
            ReportBadTable(path);
            continue;
        }
        const std::string basePath = std::string(I18nManager::BASE_FOLDER) + "/" + code;
        // A missing base table is normal and not reported. For example, a main table with "Play"
        // and a base table with "Play" and "Close" give the main text for "Play" and the base text
        // for "Close".
        if (const auto base = resources.Load<engine::JsonAsset>(basePath)) {
            if (const std::optional<Table> baseTable = ReadTable(base->json)) {
                // A key in both tables keeps the main table's text.
                for (const auto& [key, text] : *baseTable) table->emplace(key, text);
            } else {
                ReportBadTable(basePath);
            }
        }
        // Both containers are filled together, so a code in order also has a table. NextLanguages
        // relies on this, because SetLanguage refuses a code without one.
        tables.languages.emplace(code, std::move(*table));
        tables.order.push_back(code);
    }
    return tables;
}

void I18nManager::Awake() {
    PDManager* facade = OwnFacade();
    if (!facade) return;
    facade->i18nManager = engine::Ref<I18nManager>(this);
    LoadTables();
}

void I18nManager::LoadTables() {
    // Without resources the tables already held stay in place, and a language is still chosen from
    // them.
    if (PDManager* facade = OwnFacade(); facade && facade->resources) {
        i18nResources = I18nResourcesManager::Load(*facade->resources);
    }
    ChooseLanguage();
}

void I18nManager::ChooseLanguage() {
    PDDataManager* data = nullptr;
    if (PDManager* facade = PDManager::Get(); facade && facade->dataManager) data = facade->dataManager.get();
    std::string wanted = DEFAULT_LANGUAGE;
    // A stored language wins over the device's. If the store is not registered yet, the device's
    // language is used and nothing is saved.
    if (data && data->HasLanguage()) {
        wanted = data->GetLanguage();
    } else {
        const auto& language = engine::GetDevices().language;
        wanted = MapSystemLanguage(language ? language->LanguageCode() : "");
        // The mapped code is saved before the check for a table. With a device set to "sv" and no
        // SV table, the store keeps "SV" while the texts use the default.
        if (data) data->SetLanguage(wanted);
    }
    _language = HasLanguage(wanted) ? wanted : DEFAULT_LANGUAGE;
}

bool I18nManager::HasLanguage(const std::string& lang) const { return i18nResources.languages.contains(lang); }

std::string I18nManager::GetString(const std::string& key) const {
    const auto table = i18nResources.languages.find(_language);
    // Keys are English texts, so a language without a table still reads as English.
    if (table == i18nResources.languages.end()) return key;
    const auto text = table->second.find(key);
    // An empty text counts as missing. The base table cannot fill it in, because merging skips
    // keys the main table already has.
    if (text == table->second.end() || text->second.empty()) return key;
    return text->second;
}

std::string I18nManager::GetStringUpper(const std::string& key) const { return ToUpper(GetString(key)); }

void I18nManager::SetLanguage(const std::string& lang) {
    if (!HasLanguage(lang)) {
        engine::Log::Warning("[I18n] no translation table for language \"" + lang + "\"");
        return;
    }
    // Stored before Apply, so a listener that reads the store already finds the new language.
    if (PDManager* facade = PDManager::Get(); facade && facade->dataManager) facade->dataManager->SetLanguage(lang);
    Apply(lang);
}

void I18nManager::NextLanguages() {
    const auto& order = i18nResources.order;
    if (order.empty()) return;
    const auto current = std::find(order.begin(), order.end(), _language);
    // With DE, EN, FR and FR current, the index is (2 + 1) % 3 = 0, which leads back to DE. A
    // current language outside the list starts at the first entry.
    const std::size_t next =
        current == order.end() ? 0 : (static_cast<std::size_t>(current - order.begin()) + 1) % order.size();
    SetLanguage(order[next]);
}

void I18nManager::Apply(const std::string& lang) {
    // Set before the event, so listeners that call GetString get texts in the new language.
    _language = lang;
    onLanguageChanged.Invoke();
}

engine::SpritePtr I18nManager::GetCurrentStrite() const {
    const PDManager* facade = PDManager::Get();
    if (!facade || !facade->resources) return nullptr;
    return facade->resources->Load<engine::Sprite>(std::string(FLAGS_FOLDER) + "/" + _language);
}

std::string I18nManager::MapSystemLanguage(std::string_view systemLanguage) {
    std::string lower;
    for (const char c : systemLanguage) {
        // Only the part before a region or encoding is kept: "pt-BR" becomes "pt" and
        // "zh_CN.UTF-8" becomes "zh".
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        // The cast is needed because std::tolower is undefined for negative values, which a plain
        // char can hold for bytes outside ASCII.
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // Codes whose old two-letter form is the one the tables use, and names.
    static const std::map<std::string, std::string> aliases{
        {"id", "IN"},         {"he", "IW"},        {"iw", "IW"},        {"in", "IN"},         {"nb", "NO"},
        {"nn", "NO"},         {"sr", "SH"},        {"hr", "SH"},        {"bs", "SH"},         {"afrikaans", "AF"},
        {"arabic", "AR"},     {"bulgarian", "BG"}, {"czech", "CS"},     {"danish", "DA"},     {"german", "DE"},
        {"greek", "EL"},      {"english", "EN"},   {"spanish", "ES"},   {"estonian", "ET"},   {"finnish", "FI"},
        {"faroese", "FO"},    {"french", "FR"},    {"hungarian", "HU"}, {"indonesian", "IN"}, {"icelandic", "IS"},
        {"italian", "IT"},    {"hebrew", "IW"},    {"japanese", "JA"},  {"korean", "KO"},     {"lithuanian", "LT"},
        {"latvian", "LV"},    {"dutch", "NL"},     {"norwegian", "NO"}, {"polish", "PL"},     {"portuguese", "PT"},
        {"romanian", "RO"},   {"russian", "RU"},   {"serbocroatian", "SH"}, {"slovak", "SK"}, {"slovenian", "SL"},
        {"swedish", "SV"},    {"thai", "TH"},      {"turkish", "TR"},   {"vietnamese", "VI"}, {"chinese", "ZH"},
        {"chinesesimplified", "ZH"}, {"chinesetraditional", "ZH"}};
    // Aliases go first because codes such as "id" or "nb" are not in KNOWN_CODES and would
    // otherwise end as the default. A code that needs no alias, such as "pt", is upper-cased and
    // checked below; a longer unlisted one such as "deu" gives the default.
    if (const auto alias = aliases.find(lower); alias != aliases.end()) return alias->second;
    if (lower.size() == 2) {
        std::string code;
        for (const char c : lower) code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        const auto& known = KNOWN_CODES();
        if (std::find(known.begin(), known.end(), code) != known.end()) return code;
    }
    return DEFAULT_LANGUAGE;
}

std::string I18nManager::ToUpper(std::string_view text) { return engine::utf8::ToUpper(text); }

std::string I18nManager::ToUpperFirst(std::string_view text) { return engine::utf8::ToUpperFirst(text); }

}  // namespace Pendra::GameUtils
