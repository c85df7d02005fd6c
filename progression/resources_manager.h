#pragma once
// The resource catalogue: the character templates, the tournament map
// templates, the question pictures and the key template, and the shuffled
// order in which the boards of the next map deal the unlocked characters.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace engine {
struct Sprite;
}

namespace Pendra {

class Character;

class ResourcesManager : public engine::ComponentT<ResourcesManager, PDBehaviour> {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    using Template = engine::Ref<engine::SceneObject>;

    inline static const std::array<std::string, 15> FOLDERS_SPRITES_NAME{
        "Hat",  "Glasses", "Beard", "Mustache", "HairColor", "Skin",      "Eyes",     "Mouth",
        "Gender", "Hair",  "Nose",  "Ears",     "Emotion",   "EyesColor", "Headdress"};

    // Character templates in catalogue order (a template's `num` is its index).
    std::vector<Template> characters;
    std::vector<Template> mapsTournament;
    // Question pictures by attribute folder, then by sprite name.
    std::map<std::string, std::map<std::string, SpritePtr>> questionSprites;
    Template key;

    // Whether the player owns the card.
    virtual bool IsUnlocked(const Character& character) const;
    void Unlock(const std::string& characterName);

    // A new shuffled order of the unlocked characters for the boards of the next map.
    void RandomizeCharacters();
    // The current shuffled order of the unlocked character templates.
    const std::vector<Template>& GetRandomCharactersUnlocked();
    // A special character the player does not own yet, drawn at random; none
    // when the player owns them all.
    Template GetRandomCharacterSpecialNotUnlock() const;

private:
    std::vector<Template> _randomCharacters;
    bool _randomized = false;
    std::set<std::string> _unlocked;
};

}  // namespace Pendra
