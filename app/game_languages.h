#pragma once
// The languages the game can be played in are the translation tables of its
// content folder (I18n/<CODE>.json); --lang must name one of them.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The table a --lang code picks: its language part, upper case ("pt-BR" -> "PT").
std::string GameLanguageCode(const std::string& lang);
// The codes of the translation tables under `contentRoot`, sorted ("DE", "EN", ...).
std::vector<std::string> GameLanguages(const std::filesystem::path& contentRoot);
// "" when the game has a table for `lang` (its language part, any case: "fr",
// "pt-BR"); else the usage error naming --lang and listing the languages.
std::string CheckGameLanguage(const std::string& lang, const std::filesystem::path& contentRoot);

}  // namespace app
