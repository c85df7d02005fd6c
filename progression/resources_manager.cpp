#include "progression/resources_manager.h"

#include "core/character.h"
#include "engine/core/random.h"
#include "services/pd_extensions.h"

namespace Pendra {

namespace {

const Character* CharacterOf(const ResourcesManager::Template& characterTemplate) {
    return characterTemplate ? characterTemplate->GetComponent<Character>() : nullptr;
}

}  // namespace

bool ResourcesManager::IsUnlocked(const Character& character) const {
    return character.isDefault || _unlocked.contains(character.characterName);
}

void ResourcesManager::Unlock(const std::string& characterName) { _unlocked.insert(characterName); }

void ResourcesManager::RandomizeCharacters() {
    _randomCharacters.clear();
    for (const Template& characterTemplate : characters) {
        const Character* character = CharacterOf(characterTemplate);
        if (character && IsUnlocked(*character)) _randomCharacters.push_back(characterTemplate);
    }
    GameUtils::PdArrayExtensions::RandomSelf(_randomCharacters);
    _randomized = true;
}

const std::vector<ResourcesManager::Template>& ResourcesManager::GetRandomCharactersUnlocked() {
    if (!_randomized) RandomizeCharacters();
    return _randomCharacters;
}

ResourcesManager::Template ResourcesManager::GetRandomCharacterSpecialNotUnlock() const {
    std::vector<Template> candidates;
    for (const Template& characterTemplate : characters) {
        const Character* character = CharacterOf(characterTemplate);
        if (character && character->isSpecial && !IsUnlocked(*character)) candidates.push_back(characterTemplate);
    }
    if (candidates.empty()) return {};
    return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

}  // namespace Pendra
