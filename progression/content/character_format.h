#pragma once
// A character file (content/Characters/README.md) read into a Character.

#include <string>

#include <nlohmann/json.hpp>

namespace Pendra {

class Character;

// Every field into `character` and the portrait's resource path; false with
// the reason, naming the field, when one is missing or wrong.
bool ReadCharacterFile(const nlohmann::json& json, Character& character, std::string& portrait, std::string& error);

}  // namespace Pendra
