#include "core/character.h"

#include <algorithm>

#include "core/board.h"
#include "core/match_events.h"
#include "engine/core/log.h"
#include "presentation/trap.h"
#include "progression/resources_manager.h"

namespace Pendra {

using GameUtils::PdStringExtensions;

namespace {

// One block of the list: a question per value of the enumeration, answered
// yes only for the character's own value.
template <class T>
void AddBlock(std::vector<AtributeInfo>& list, const Character& character, T field, const std::string& folder) {
    Character::IterateEnum<T>(list, [&](T v, const std::string& d) {
        return character.NewAttInfo(d + "?", field == v, folder + PdStringExtensions::ToCamelCase(d));
    });
}

}  // namespace

void Character::LoadAttributes() {
    std::vector<AtributeInfo> list;
    list.reserve(32);
    list.push_back(NewAttInfo("Hat?", hat, "Hat/hat"));
    list.push_back(NewAttInfo("Glasses?", glasses, "Glasses/glasses"));
    list.push_back(NewAttInfo("Beard?", beard, "Beard/beard"));
    list.push_back(NewAttInfo("Mustache?", mustache, "Mustache/mustache"));
    list.push_back(NewAttInfo("Headdress?", headdress, "Headdress/headdress"));
    AddBlock(list, *this, skinColor, "Skin/");
    AddBlock(list, *this, hairColor, "HairColor/");
    AddBlock(list, *this, eyes, "Eyes/");
    AddBlock(list, *this, mouth, "Mouth/");
    AddBlock(list, *this, gender, "Gender/");
    AddBlock(list, *this, hair, "Hair/");
    AddBlock(list, *this, nose, "Nose/");
    AddBlock(list, *this, ears, "Ears/");
    AddBlock(list, *this, emotion, "Emotion/");
    AddBlock(list, *this, eyesColor, "EyesColor/");
    _attributes = std::move(list);
}

void Character::ShuffleAttributes() { GameUtils::PdArrayExtensions::RandomSelf(_attributes); }

AtributeInfo Character::NewAttInfo(const std::string& name, bool isGood, const std::string& sprite) const {
    std::string path = sprite;
    std::erase(path, ' ');
    const auto slash = path.find('/');
    const std::string folder = path.substr(0, slash);
    const std::string spriteName = slash == std::string::npos ? std::string() : path.substr(slash + 1);

    SpritePtr picture;
    const ResourcesManager* catalogue = RESOURCESMANAGER.get();
    const auto* folders = catalogue ? &catalogue->questionSprites : nullptr;
    const auto folderIt = folders ? folders->find(folder) : decltype(folders->end()){};
    if (!folders || folderIt == folders->end()) {
        engine::Log::Error("Folder missing: " + folder);
    } else if (const auto spriteIt = folderIt->second.find(spriteName); spriteIt == folderIt->second.end()) {
        engine::Log::Error("Folder sprite missing: " + folder + "/" + spriteName);
    } else {
        picture = spriteIt->second;
    }
    return AtributeInfo(PdStringExtensions::ToCapitalize(name), isGood, std::move(picture));
}

bool Character::IsAttributeByName(const std::string& name) const {
    for (const AtributeInfo& info : _attributes) {
        if (info.name == name) return info.isGood;
    }
    return false;
}

AtributeInfo Character::GetAttributeByName(const std::string& name) const {
    for (const AtributeInfo& info : _attributes) {
        if (info.name == name) return info;
    }
    return _attributes.empty() ? AtributeInfo() : _attributes.front();
}

bool Character::CompareAttributes(const Character& playersAnswer, int attributeIndex) const {
    const auto& theirs = playersAnswer.Attributes();
    if (attributeIndex < 0 || static_cast<std::size_t>(attributeIndex) >= theirs.size()) {
        engine::Log::Error("CompareAttributes: no question at position " + std::to_string(attributeIndex));
        return false;
    }
    const AtributeInfo& entry = theirs[static_cast<std::size_t>(attributeIndex)];
    return IsAttributeByName(entry.name) != entry.isGood;
}

bool Character::IsDeath(const std::string& attributeName, const Character& secret) const {
    return IsAttributeByName(attributeName) != secret.GetAttributeByName(attributeName).isGood;
}

void Character::Loose(float delay) {
    const engine::Ref<Character> self(this);
    auto fall = [self] {
        if (!self) return;
        Character& character = *self;
        character.isDying = true;
        const Board* board = character.trap ? character.trap->board.get() : nullptr;
        MatchEvents::Announce(character, MatchEvent::Dropped{board ? board->TraceName() : std::string(),
                                                             character.characterName});
        if (character.trap) character.trap->Down();
    };
    if (!trap) {
        engine::Log::Error("Loose: " + characterName + " stands on no trap");
        InvokeCallback(delay, std::move(fall));
        return;
    }
    trap->Blink().OnComplete([self, delay, fall = std::move(fall)]() mutable {
        if (self) self->InvokeCallback(delay, std::move(fall));
    });
}

void Character::Awake() {
    PDBehaviour::Awake();
    trap = engine::Ref<Trap>(GetComponentInParent<Trap>(true));
}

}  // namespace Pendra
