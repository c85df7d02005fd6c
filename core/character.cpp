#include "core/character.h"

#include <algorithm>

#include "core/board.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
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

std::vector<AtributeInfo>& Character::Attributes(bool forceUpdate) {
    if (!_attributes || forceUpdate) LoadAttributes();
    return *_attributes;
}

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

bool Character::IsAttributeByName(const std::string& name) {
    for (const AtributeInfo& info : Attributes(false)) {
        if (info.name == name) return info.isGood;
    }
    return false;
}

AtributeInfo Character::GetAttributeByName(const std::string& name) {
    const auto& list = Attributes(false);
    for (const AtributeInfo& info : list) {
        if (info.name == name) return info;
    }
    return list.empty() ? AtributeInfo() : list.front();
}

bool Character::CompareAttributes(Character& playersAnswer, int attributeIndex) {
    Attributes(false);
    const auto& theirs = playersAnswer.Attributes(false);
    if (attributeIndex < 0 || static_cast<std::size_t>(attributeIndex) >= theirs.size()) {
        engine::Log::Error("CompareAttributes: no question at position " + std::to_string(attributeIndex));
        return false;
    }
    const AtributeInfo entry = theirs[static_cast<std::size_t>(attributeIndex)];
    return IsAttributeByName(entry.name) != entry.isGood;
}

bool Character::IsDeath(const std::string& attributeName) {
    Board* board = trap ? trap->board.get() : nullptr;
    Character* secret = board ? board->characterAnswer.get() : nullptr;
    if (!secret) {
        engine::Log::Error("IsDeath: " + characterName + " stands on no board with a secret character");
        return false;
    }
    const AtributeInfo answer = secret->GetAttributeByName(attributeName);
    return IsAttributeByName(attributeName) != answer.isGood;
}

void Character::Loose(float delay, bool forceLoose) {
    (void)forceLoose;
    const engine::Ref<Character> self(this);
    auto fall = [self] {
        if (!self) return;
        Character& character = *self;
        character.isDying = true;
        engine::Trace::Emit("drop", [&] {
            const Board* board = character.trap ? character.trap->board.get() : nullptr;
            return engine::TraceFields{{"board", board ? board->TraceName() : std::string()},
                                       {"character", character.characterName}};
        });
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
