/*
 * Turns a character's appearance into yes/no entries, one for each question in a list shared by
 * all cards. LoadAttributes builds the entries, ShuffleAttributes reorders them, and IndexPlaces
 * then records where each question number ended up so that EntryFor can find it without a scan.
 * CompareAttributes and IsDeath set a card against the secret one and report whether their answers
 * differ. Loose carries out the fall: blink, delay, then mark, announce and lower the trap.
 */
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

// What a question says and where its picture is kept: the same for every card,
// so it is worked out once, not for each of the cards of every deal.
struct Wording {
    std::string name;
    std::string folder;
    std::string spriteName;
};

// `sprite` is "folder/name"; spaces are dropped before the lookup.
Wording WordingOf(const std::string& name, const std::string& sprite) {
    // Splits at the first slash: "Hat/hat" gives folder "Hat" and spriteName "hat". Without a
    // slash the whole path is the folder and spriteName is empty. Spaces are removed from the path
    // only, not from the question's text.
    std::string path = sprite;
    std::erase(path, ' ');
    const auto slash = path.find('/');
    Wording wording;
    wording.folder = path.substr(0, slash);
    wording.spriteName = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    wording.name = PdStringExtensions::ToCapitalize(name);
    return wording;
}

Character::SpritePtr QuestionSprite(const Wording& wording) {
    const ResourcesManager* catalogue = PDBehaviour::RESOURCESMANAGER.get();
    const auto* folders = catalogue ? &catalogue->questionSprites : nullptr;
    // Without a catalogue this is a default iterator that must not be compared; the test of
    // folders on the next line comes first and short-circuits.
    const auto folderIt = folders ? folders->find(wording.folder) : decltype(folders->end()){};
    if (!folders || folderIt == folders->end()) {
        engine::Log::Error("Folder missing: " + wording.folder);
        // A missing picture is logged and left empty; the question itself stays in the list and
        // can still be asked.
        return {};
    }
    const auto spriteIt = folderIt->second.find(wording.spriteName);
    if (spriteIt == folderIt->second.end()) {
        engine::Log::Error("Folder sprite missing: " + wording.folder + "/" + wording.spriteName);
        return {};
    }
    return spriteIt->second;
}

// The appearance fields a question can ask about, in the order of the list.
enum class Feature { Hat, Glasses, Beard, Mustache, Headdress, Skin, HairColor, Eyes, Mouth, Gender, Hair, Nose,
                     Ears, Emotion, EyesColor };

// Flags become 1 or 0 and enumerations their integer value, so one comparison with Question::value
// serves both kinds.
int FeatureValue(const Character& c, Feature feature) {
    switch (feature) {
        case Feature::Hat: return c.hat ? 1 : 0;
        case Feature::Glasses: return c.glasses ? 1 : 0;
        case Feature::Beard: return c.beard ? 1 : 0;
        case Feature::Mustache: return c.mustache ? 1 : 0;
        case Feature::Headdress: return c.headdress ? 1 : 0;
        case Feature::Skin: return static_cast<int>(c.skinColor);
        case Feature::HairColor: return static_cast<int>(c.hairColor);
        case Feature::Eyes: return static_cast<int>(c.eyes);
        case Feature::Mouth: return static_cast<int>(c.mouth);
        case Feature::Gender: return static_cast<int>(c.gender);
        case Feature::Hair: return static_cast<int>(c.hair);
        case Feature::Nose: return static_cast<int>(c.nose);
        case Feature::Ears: return static_cast<int>(c.ears);
        case Feature::Emotion: return static_cast<int>(c.emotion);
        case Feature::EyesColor: return static_cast<int>(c.eyesColor);
    }
    return 0;
}

// One question: answered yes by a character whose `feature` has `value`.
struct Question {
    Wording wording;
    Feature feature;
    int value;
};

// One block of the list: a question per value of the enumeration, answered
// yes only for the character's own value.
template <class T>
void AddBlock(std::vector<Question>& list, Feature feature, const std::string& folder) {
    // For a description d the text is d with a question mark, and the path is the folder followed
    // by d in camel case. The folder argument has to end in a slash, or WordingOf would find
    // nowhere to split.
    Character::IterateEnum<T, Question>(list, [&](T v, const std::string& d) {
        return Question{WordingOf(d + "?", folder + PdStringExtensions::ToCamelCase(d)), feature, static_cast<int>(v)};
    });
}

const std::vector<Question>& Questions() {
    // Built on first use and shared by every card. The position in this list is the question's
    // number, so "Hat?" is 0 and "Headdress?" is 4, whatever order a card later deals them in.
    static const std::vector<Question> questions = [] {
        std::vector<Question> list;
        list.push_back(Question{WordingOf("Hat?", "Hat/hat"), Feature::Hat, 1});
        list.push_back(Question{WordingOf("Glasses?", "Glasses/glasses"), Feature::Glasses, 1});
        list.push_back(Question{WordingOf("Beard?", "Beard/beard"), Feature::Beard, 1});
        list.push_back(Question{WordingOf("Mustache?", "Mustache/mustache"), Feature::Mustache, 1});
        list.push_back(Question{WordingOf("Headdress?", "Headdress/headdress"), Feature::Headdress, 1});
        AddBlock<SkinColor>(list, Feature::Skin, "Skin/");
        AddBlock<HairColor>(list, Feature::HairColor, "HairColor/");
        AddBlock<Eyes>(list, Feature::Eyes, "Eyes/");
        AddBlock<Mouth>(list, Feature::Mouth, "Mouth/");
        AddBlock<Gender>(list, Feature::Gender, "Gender/");
        AddBlock<Hair>(list, Feature::Hair, "Hair/");
        AddBlock<Nose>(list, Feature::Nose, "Nose/");
        AddBlock<Ears>(list, Feature::Ears, "Ears/");
        AddBlock<Emotion>(list, Feature::Emotion, "Emotion/");
        AddBlock<EyesColor>(list, Feature::EyesColor, "EyesColor/");
        return list;
    }();
    return questions;
}

}  // namespace

void Character::LoadAttributes() {
    const std::vector<Question>& questions = Questions();
    std::vector<AtributeInfo> list;
    list.reserve(questions.size());
    // The pictures are looked up for every card: the catalogue may change between deals.
    for (const Question& q : questions) {
        // The answer is yes when the character's value equals the question's. With a hat,
        // FeatureValue gives 1 and matches the 1 of "Hat?"; without one, 0 does not match.
        list.emplace_back(q.wording.name, FeatureValue(*this, q.feature) == q.value, QuestionSprite(q.wording));
        // The entry was just added, so size minus one is its position in the shared list. The
        // number travels with the entry through a shuffle.
        list.back().question = static_cast<int>(list.size() - 1);
    }
    // The finished list replaces the old one in a single step, and the places have to be indexed
    // after that.
    _attributes = std::move(list);
    IndexPlaces();
}

// The shuffle makes the recorded places stale. EntryFor would notice by the name and fall back to
// its scan, so indexing again keeps the lookup quick.
void Character::ShuffleAttributes() {
    GameUtils::PdArrayExtensions::RandomSelf(_attributes);
    IndexPlaces();
}

void Character::IndexPlaces() {
    // Only a list whose names are all different can be searched by place: with
    // two entries of one name, the first of them is the answer, wherever the
    // asked one was dealt.
    static const bool namesDiffer = [] {
        std::vector<std::string> names;
        for (const Question& q : Questions()) names.push_back(q.wording.name);
        // Sorting brings equal names side by side, which is all that adjacent_find can detect.
        std::sort(names.begin(), names.end());
        return std::adjacent_find(names.begin(), names.end()) == names.end();
    }();
    // An empty table tells EntryFor to scan by name. Otherwise each slot starts at -1, meaning no
    // entry for that question.
    _placeOf.assign(namesDiffer ? _attributes.size() : 0, -1);
    for (std::size_t i = 0; i < _attributes.size() && namesDiffer; ++i) {
        const int q = _attributes[i].question;
        // If question 4 was dealt to position 9, _placeOf[4] becomes 9.
        if (q >= 0 && static_cast<std::size_t>(q) < _placeOf.size()) _placeOf[static_cast<std::size_t>(q)] = static_cast<int>(i);
    }
}

// The result points into _attributes, so it must not be kept across LoadAttributes or
// ShuffleAttributes. It is null when this card has no entry of that name.
const AtributeInfo* Character::EntryFor(const AtributeInfo& asked) const {
    const int q = asked.question;
    if (q >= 0 && static_cast<std::size_t>(q) < _placeOf.size()) {
        const int place = _placeOf[static_cast<std::size_t>(q)];
        // The name is checked as well, so a number that does not fit the asked entry leads to the
        // scan below and not to a wrong answer.
        if (place >= 0 && _attributes[static_cast<std::size_t>(place)].name == asked.name) {
            return &_attributes[static_cast<std::size_t>(place)];
        }
    }
    for (const AtributeInfo& info : _attributes) {
        if (info.name == asked.name) return &info;
    }
    return nullptr;
}

// The text goes through the same WordingOf as the shared list, so its name has the form the
// lookups by name compare. No question number is set here.
AtributeInfo Character::NewAttInfo(const std::string& name, bool isGood, const std::string& sprite) const {
    const Wording wording = WordingOf(name, sprite);
    return AtributeInfo(wording.name, isGood, QuestionSprite(wording));
}

bool Character::IsAttributeByName(const std::string& name) const {
    for (const AtributeInfo& info : _attributes) {
        if (info.name == name) return info.isGood;
    }
    // An unknown name counts as a no.
    return false;
}

AtributeInfo Character::GetAttributeByName(const std::string& name) const {
    for (const AtributeInfo& info : _attributes) {
        if (info.name == name) return info;
    }
    // An unknown name yields the first entry, or a default one when the list is empty. A caller
    // that has to tell a hit from a miss must compare the returned name.
    return _attributes.empty() ? AtributeInfo() : _attributes.front();
}

// The index is a position in playersAnswer's list, and this card's own order may differ, so the
// entry is matched through EntryFor.
bool Character::CompareAttributes(const Character& playersAnswer, int attributeIndex) const {
    const auto& theirs = playersAnswer.Attributes();
    if (attributeIndex < 0 || static_cast<std::size_t>(attributeIndex) >= theirs.size()) {
        engine::Log::Error("CompareAttributes: no question at position " + std::to_string(attributeIndex));
        return false;
    }
    const AtributeInfo& entry = theirs[static_cast<std::size_t>(attributeIndex)];
    const AtributeInfo* mine = EntryFor(entry);
    // True when the answers differ. If the secret wears a hat and this card does not, false !=
    // true gives true; two hatless cards give false. A missing entry counts as no.
    return (mine && mine->isGood) != entry.isGood;
}

// The same test by name, for a name that is in the list: a "Hat?" answered no here and yes by the
// secret gives true.
bool Character::IsDeath(const std::string& attributeName, const Character& secret) const {
    return IsAttributeByName(attributeName) != secret.GetAttributeByName(attributeName).isGood;
}

// The card is not marked when this is called but only after the trap's blink and then delay, so
// until that time isDying is still false.
void Character::Loose(float delay) {
    const engine::Ref<Character> self(this);
    auto fall = [self] {
        if (!self) return;
        Character& character = *self;
        // Set before the announcement and Down, so whatever they run already sees the card as
        // falling.
        character.isDying = true;
        const Board* board = character.trap ? character.trap->board.get() : nullptr;
        MatchEvents::Announce(character, MatchEvent::Dropped{board ? board->TraceName() : std::string(),
                                                             character.characterName});
        if (character.trap) character.trap->Down();
    };
    if (!trap) {
        engine::Log::Error("Loose: " + characterName + " stands on no trap");
        // Without a trap there is no blink to wait for, but the card is still marked and announced
        // after the delay.
        InvokeCallback(delay, std::move(fall));
        return;
    }
    trap->Blink().OnComplete([self, delay, fall = std::move(fall)]() mutable {
        if (self) self->InvokeCallback(delay, std::move(fall));
    });
}

void Character::Awake() {
    PDBehaviour::Awake();
    // Looks upward, inactive parents included, so the card has to sit under its trap when it
    // awakes. A copy placed elsewhere has no trap, and Loose then takes its path without a blink.
    trap = engine::Ref<Trap>(GetComponentInParent<Trap>(true));
}

}  // namespace Pendra
