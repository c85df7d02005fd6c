#pragma once
// One person of the game: a component on a character template, with a name,
// its card kind and its appearance. Every yes/no question is one entry of the
// character's attribute list, always the same 32 entries in the same order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/attributes.h"
#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "services/pd_extensions.h"

namespace engine {
struct Sprite;
}

namespace Pendra {

class Trap;

class Character : public engine::ComponentT<Character, PDBehaviour> {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    // One question: its name (also the key of its translated text), whether
    // this character has it (the truthful answer is yes), and its picture.
    struct AtributeInfo {
        std::string name;
        bool isGood = false;
        SpritePtr sprite;

        AtributeInfo() = default;
        AtributeInfo(std::string n, bool isGood, SpritePtr sprite)
            : name(std::move(n)), isGood(isGood), sprite(std::move(sprite)) {}
    };

    std::string characterName;
    bool isDefault = false;
    bool isSpecial = false;
    bool isDaily = false;
    bool isTournament = false;
    SkinColor skinColor = SkinColor::None;
    HairColor hairColor = HairColor::None;
    Eyes eyes = Eyes::None;
    EyesColor eyesColor = EyesColor::None;
    Mouth mouth = Mouth::None;
    Emotion emotion = Emotion::None;
    Gender gender = Gender::None;
    Hair hair = Hair::None;
    Nose nose = Nose::None;
    Ears ears = Ears::None;
    bool hat = false;
    bool glasses = false;
    bool beard = false;
    bool mustache = false;
    bool headdress = false;

    // The trap the character stands on; none for a character not under a trap.
    engine::Ref<Trap> trap;
    // Set when the character starts to fall: it no longer counts as standing.
    bool isDying = false;
    // Index of the template in the catalogue's character list.
    int num = 0;

    bool IsNormal() const { return !isSpecial && !isDaily && !isTournament; }

    // The attribute list, built first when there is none yet or when asked to.
    std::vector<AtributeInfo>& Attributes(bool forceUpdate = false);
    // The list as it is; none before it was built.
    const std::vector<AtributeInfo>* BuiltAttributes() const { return _attributes ? &*_attributes : nullptr; }
    void LoadAttributes();
    // One entry; `sprite` is "folder/name" (spaces are dropped before lookup).
    AtributeInfo NewAttInfo(const std::string& name, bool isGood, const std::string& sprite) const;

    // One entry per value of T after None, in value order: action(v, display name).
    template <class T>
    static void IterateEnum(std::vector<AtributeInfo>& list,
                            const std::function<AtributeInfo(T, const std::string&)>& action,
                            bool addRandom = false) {
        (void)addRandom;  // no caller asks for a random extra entry
        const auto names = EnumValueNames<T>();
        for (std::size_t v = 1; v < names.size(); ++v) {
            list.push_back(action(static_cast<T>(v), GameUtils::PdStringExtensions::EnumToString(names[v])));
        }
    }

    // isGood of the first entry named `name`; false when there is none.
    bool IsAttributeByName(const std::string& name);
    // The first entry named `name`; the first entry of the list when none is.
    AtributeInfo GetAttributeByName(const std::string& name);
    // True when this character and `playersAnswer` answer the question at
    // position `attributeIndex` of `playersAnswer`'s list differently.
    bool CompareAttributes(Character& playersAnswer, int attributeIndex);
    // True when this character answers the named question differently from the
    // secret character of its board: it must drop.
    bool IsDeath(const std::string& attributeName);
    // Blinks the trap, waits `delay`, then marks the character dying and opens
    // the trapdoor. `forceLoose` has no effect.
    void Loose(float delay, bool forceLoose = false);

    void Awake() override;

private:
    std::optional<std::vector<AtributeInfo>> _attributes;
};

using AtributeInfo = Character::AtributeInfo;

}  // namespace Pendra
