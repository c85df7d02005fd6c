/*
 * Finds the languages by listing the .json files in the table folder, and checks a requested code
 * against that list. The request is reduced to its upper-case language part first, while file
 * names are compared as they are, so table files need upper-case names.
 */
#include "app/game_languages.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "services/i18n_manager.h"

namespace app {

std::string GameLanguageCode(const std::string& lang) {
    std::string code;
    for (const char c : lang) {
        if (c == '-' || c == '_') break;
        code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return code;
}

std::vector<std::string> GameLanguages(const std::filesystem::path& contentRoot) {
    std::vector<std::string> codes;
    std::error_code error;
    const std::filesystem::path folder = contentRoot / Pendra::GameUtils::I18nManager::FOLDER;
    // A missing folder sets error instead of throwing, and the list stays empty.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().extension() == ".json") codes.push_back(entry->path().stem().string());
    }
    // Directory order is unspecified; sorting keeps the message the same between machines.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::string CheckGameLanguage(const std::string& lang, const std::filesystem::path& contentRoot) {
    const std::vector<std::string> codes = GameLanguages(contentRoot);
    if (std::find(codes.begin(), codes.end(), GameLanguageCode(lang)) != codes.end()) return "";
    std::string known;
    for (const std::string& code : codes) known += (known.empty() ? "" : " ") + code;
    // With no table at all, the message names the folder that was searched.
    if (known.empty()) known = "none: " + (contentRoot / Pendra::GameUtils::I18nManager::FOLDER).string() + " has no table";
    return "trapdoor: --lang '" + lang + "' is not a language of the game; the languages are: " + known;
}

}  // namespace app
