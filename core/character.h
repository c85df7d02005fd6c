#pragma once
// One person of the game: a component on a character template, with a name,
// its card kind and its appearance. Every yes/no question is one entry of the
// character's attribute list, always the same 32 entries in the same order.

#include <functional>
#include <memory>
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
        // The entry's place in the list as dealt (before any shuffle), so a
        // card finds its own answer to the question without comparing names;
        // -1 for an entry made on its own.
        int question = -1;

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

    // The attribute list as the deal built it (empty before): the board's
    // questions are positions in its secret character's list.
    const std::vector<AtributeInfo>& Attributes() const { return _attributes; }
    // Builds the list from the appearance; the deal does it for every card.
    void LoadAttributes();
    // Shuffles the list: the board does it to its secret character before
    // offering questions, so the offers come in a fresh order.
    void ShuffleAttributes();
    // One entry; `sprite` is "folder/name" (spaces are dropped before lookup).
    AtributeInfo NewAttInfo(const std::string& name, bool isGood, const std::string& sprite) const;

    // One entry per value of T after None, in value order: action(v, display name).
    template <class T, class Entry = AtributeInfo>
    static void IterateEnum(std::vector<Entry>& list, const std::function<Entry(T, const std::string&)>& action) {
        const auto names = EnumValueNames<T>();
        for (std::size_t v = 1; v < names.size(); ++v) {
            list.push_back(action(static_cast<T>(v), GameUtils::PdStringExtensions::EnumToString(names[v])));
        }
    }

    // isGood of the first entry named `name`; false when there is none.
    bool IsAttributeByName(const std::string& name) const;
    // The first entry named `name`; the first entry of the list when none is.
    AtributeInfo GetAttributeByName(const std::string& name) const;
    // True when this character and `playersAnswer` answer the question at
    // position `attributeIndex` of `playersAnswer`'s list differently.
    bool CompareAttributes(const Character& playersAnswer, int attributeIndex) const;
    // The drop rule: true when this character answers the named question
    // differently from `secret`, the secret character of its board.
    bool IsDeath(const std::string& attributeName, const Character& secret) const;
    // Blinks the trap, waits `delay`, then marks the character dying and opens
    // the trapdoor.
    void Loose(float delay);

    void Awake() override;

private:
    // This card's entry for `asked`: the one at the same dealt place when it
    // bears the same name, else the first entry of that name; none when no
    // entry has it.
    const AtributeInfo* EntryFor(const AtributeInfo& asked) const;
    void IndexPlaces();

    std::vector<AtributeInfo> _attributes;
    // _attributes[_placeOf[q]] is the entry dealt at place q.
    std::vector<int> _placeOf;
};

using AtributeInfo = Character::AtributeInfo;

}  // namespace Pendra
