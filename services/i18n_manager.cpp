#include "services/i18n_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/resources.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"

namespace Pendra::GameUtils {

namespace {

using Table = std::map<std::string, std::string>;

// A translation table is a JSON object whose every value is a string.
std::optional<Table> ReadTable(const nlohmann::json& json) {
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

// ---- UTF-8 ----

// Decodes one code point at `i`; a broken sequence reads as one byte, kept.
bool Decode(std::string_view s, std::size_t& i, char32_t& cp, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t n = 0;
    if (b0 < 0x80) {
        cp = b0;
        length = 1;
        return true;
    }
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        length = 1;
        return false;
    }
    if (i + n > s.size()) {
        length = 1;
        return false;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            length = 1;
            return false;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const char32_t minimum = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        length = 1;
        return false;
    }
    length = n;
    return true;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Blocks where lower and upper case alternate: the odd (or even) one is lower.
bool AlternatingLower(char32_t cp, char32_t first, char32_t last, bool lowerIsOdd) {
    if (cp < first || cp > last) return false;
    return ((cp & 1u) == 1u) == lowerIsOdd;
}

// The simple upper-case mapping of the scripts the game's languages use.
char32_t UpperOf(char32_t cp) {
    if (cp >= U'a' && cp <= U'z') return cp - 0x20;
    if (cp < 0x80) return cp;
    if (cp == 0xB5) return 0x39C;  // micro sign
    if ((cp >= 0xE0 && cp <= 0xFE) && cp != 0xF7) return cp - 0x20;
    if (cp == 0xFF) return 0x178;
    if (cp == 0x131) return U'I';  // dotless i
    if (cp == 0x17F) return U'S';  // long s
    if (AlternatingLower(cp, 0x100, 0x137, true) || AlternatingLower(cp, 0x139, 0x148, false) ||
        AlternatingLower(cp, 0x14A, 0x177, true) || AlternatingLower(cp, 0x179, 0x17E, false)) {
        return cp - 1;
    }
    if (AlternatingLower(cp, 0x1CD, 0x1DC, false) || AlternatingLower(cp, 0x1DE, 0x1EF, true) ||
        AlternatingLower(cp, 0x1F8, 0x21F, true) || AlternatingLower(cp, 0x222, 0x233, true)) {
        return cp - 1;
    }
    // Greek
    switch (cp) {
        case 0x3AC: return 0x386;
        case 0x3AD: return 0x388;
        case 0x3AE: return 0x389;
        case 0x3AF: return 0x38A;
        case 0x3CC: return 0x38C;
        case 0x3CD: return 0x38E;
        case 0x3CE: return 0x38F;
        case 0x3C2: return 0x3A3;  // final sigma
        default: break;
    }
    if (cp >= 0x3B1 && cp <= 0x3CB) return cp - 0x20;
    // Cyrillic
    if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
    if (AlternatingLower(cp, 0x460, 0x481, true) || AlternatingLower(cp, 0x48A, 0x4BF, true) ||
        AlternatingLower(cp, 0x4C1, 0x4CE, false) || AlternatingLower(cp, 0x4D0, 0x52F, true)) {
        return cp - 1;
    }
    if (cp == 0x4CF) return 0x4C0;
    // Armenian
    if (cp >= 0x561 && cp <= 0x586) return cp - 0x30;
    // Latin extended additional (Vietnamese among others)
    if (AlternatingLower(cp, 0x1E00, 0x1E95, true) || AlternatingLower(cp, 0x1EA0, 0x1EFF, true)) return cp - 1;
    // Full-width Latin
    if (cp >= 0xFF41 && cp <= 0xFF5A) return cp - 0x20;
    return cp;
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
        if (!table) {
            ReportBadTable(path);
            continue;
        }
        const std::string basePath = std::string(I18nManager::BASE_FOLDER) + "/" + code;
        if (const auto base = resources.Load<engine::JsonAsset>(basePath)) {
            if (const std::optional<Table> baseTable = ReadTable(base->json)) {
                // A key in both tables keeps the main table's text.
                for (const auto& [key, text] : *baseTable) table->emplace(key, text);
            } else {
                ReportBadTable(basePath);
            }
        }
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
    if (PDManager* facade = OwnFacade(); facade && facade->resources) {
        i18nResources = I18nResourcesManager::Load(*facade->resources);
    }
    ChooseLanguage();
}

void I18nManager::ChooseLanguage() {
    PDDataManager* data = nullptr;
    if (PDManager* facade = PDManager::Get(); facade && facade->dataManager) data = facade->dataManager.get();
    std::string wanted = DEFAULT_LANGUAGE;
    if (data && data->HasLanguage()) {
        wanted = data->GetLanguage();
    } else {
        const auto& language = engine::GetDevices().language;
        wanted = MapSystemLanguage(language ? language->LanguageCode() : "");
        if (data) data->SetLanguage(wanted);
    }
    _language = HasLanguage(wanted) ? wanted : DEFAULT_LANGUAGE;
}

bool I18nManager::HasLanguage(const std::string& lang) const { return i18nResources.languages.contains(lang); }

std::string I18nManager::GetString(const std::string& key) const {
    const auto table = i18nResources.languages.find(_language);
    if (table == i18nResources.languages.end()) return key;
    const auto text = table->second.find(key);
    if (text == table->second.end() || text->second.empty()) return key;
    return text->second;
}

std::string I18nManager::GetStringUpper(const std::string& key) const { return ToUpper(GetString(key)); }

void I18nManager::SetLanguage(const std::string& lang) {
    if (!HasLanguage(lang)) {
        engine::Log::Warning("[I18n] no translation table for language \"" + lang + "\"");
        return;
    }
    if (PDManager* facade = PDManager::Get(); facade && facade->dataManager) facade->dataManager->SetLanguage(lang);
    Apply(lang);
}

void I18nManager::NextLanguages() {
    const auto& order = i18nResources.order;
    if (order.empty()) return;
    const auto current = std::find(order.begin(), order.end(), _language);
    const std::size_t next =
        current == order.end() ? 0 : (static_cast<std::size_t>(current - order.begin()) + 1) % order.size();
    SetLanguage(order[next]);
}

void I18nManager::Apply(const std::string& lang) {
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
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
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
    if (const auto alias = aliases.find(lower); alias != aliases.end()) return alias->second;
    if (lower.size() == 2) {
        std::string code;
        for (const char c : lower) code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        const auto& known = KNOWN_CODES();
        if (std::find(known.begin(), known.end(), code) != known.end()) return code;
    }
    return DEFAULT_LANGUAGE;
}

std::string I18nManager::ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        std::size_t length = 1;
        if (!Decode(text, i, cp, length)) {
            out.push_back(text[i]);
            i += 1;
            continue;
        }
        if (cp == 0xDF) {
            out += "SS";  // sharp s has no single upper-case letter in common use
        } else {
            Encode(UpperOf(cp), out);
        }
        i += length;
    }
    return out;
}

}  // namespace Pendra::GameUtils
