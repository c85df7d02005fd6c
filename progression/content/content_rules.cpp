/*
 * Lists the names the code asks of the content: daily characters, sounds, musics, question
 * pictures and texts. Each list is built on the first call, kept in a function static and returned
 * by reference, so later calls share the same vector. The question names and pictures both come
 * from one table, and ShownTexts includes those names in turn.
 */
#include "progression/content/content_rules.h"

#include <algorithm>

#include "core/board.h"
#include "core/attributes.h"
#include "core/map.h"
#include "services/pd_extensions.h"

namespace Pendra::ContentRules {

namespace {

using GameUtils::PdStringExtensions;

// The text asked and its picture are held together so that the two lists made from them stay in
// step.
struct Question {
    std::string name;
    std::string sprite;
};

// Turns one enum into questions. The loop starts at 1, so the first value gets none: an enum of
// four names adds three questions.
template <class T>
void AddBlock(std::vector<Question>& list, const std::string& folder) {
    const auto names = EnumValueNames<T>();
    for (std::size_t v = 1; v < names.size(); ++v) {
        const std::string display = PdStringExtensions::EnumToString(names[v]);
        list.push_back({PdStringExtensions::ToCapitalize(display + "?"),
                        folder + PdStringExtensions::ToCamelCase(display)});
    }
}

// The questions in the order of a character's list, with the picture each
// one shows: the same names the character's attribute list builds.
const std::vector<Question>& AttributeTable() {
    static const std::vector<Question> table = [] {
        // These five features are yes or no, with no enum to draw names from, so they are written
        // out.
        std::vector<Question> list{{"Hat?", "Hat/hat"},
                                   {"Glasses?", "Glasses/glasses"},
                                   {"Beard?", "Beard/beard"},
                                   {"Mustache?", "Mustache/mustache"},
                                   {"Headdress?", "Headdress/headdress"}};
        // The order of these calls sets the order of the table, and so of the names and pictures
        // drawn from it.
        AddBlock<SkinColor>(list, "Skin/");
        AddBlock<HairColor>(list, "HairColor/");
        AddBlock<Eyes>(list, "Eyes/");
        AddBlock<Mouth>(list, "Mouth/");
        AddBlock<Gender>(list, "Gender/");
        AddBlock<Hair>(list, "Hair/");
        AddBlock<Nose>(list, "Nose/");
        AddBlock<Ears>(list, "Ears/");
        AddBlock<Emotion>(list, "Emotion/");
        AddBlock<EyesColor>(list, "EyesColor/");
        // Only the picture paths lose their spaces; the question texts keep theirs.
        for (Question& q : list) std::erase(q.sprite, ' ');
        return list;
    }();
    return table;
}

// Each voice gives 1 + 1 + 4 + 5 = 11 names, "ConfirmMan1" to "ConfirmMan4" among them, so the two
// voices make 22.
std::vector<std::string> VoiceLines() {
    std::vector<std::string> names;
    for (const char* voice : {"Man", "Woman"}) {
        names.push_back(std::string("Thought") + voice);
        names.push_back(std::string("Glad") + voice);
        for (int v = 1; v <= 4; ++v) names.push_back(std::string("Confirm") + voice + std::to_string(v));
        for (int v = 1; v <= 5; ++v) names.push_back(std::string("Disagree") + voice + std::to_string(v));
    }
    return names;
}

}  // namespace

// The content check compares these exactly, capitals included.
const std::vector<std::string>& DailyNames() {
    static const std::vector<std::string> names{"Baby", "Dalia", "Wolf", "Grrr", "Meow", "Crow", "Bango"};
    return names;
}

// Names carry no folder or extension; the content check adds both.
const std::vector<std::string>& SoundEffects() {
    static const std::vector<std::string> effects = [] {
        std::vector<std::string> names{"button",          "coin",           "lose",          "win",
                                       "trap-down",       "trap-unlockNormal", "trap-unlockSpecial",
                                       "uibonuses-bonus", "uikey-giftOpen", "uikey-keyTake"};
        for (std::string& voice : VoiceLines()) names.push_back(std::move(voice));
        return names;
    }();
    return effects;
}

const std::vector<std::string>& Musics() {
    static const std::vector<std::string> musics{"game", "menu"};
    return musics;
}

const std::vector<std::string>& QuestionSprites() {
    // Character::NewAttInfo looks its picture up without spaces.
    static const std::vector<std::string> sprites = [] {
        std::vector<std::string> paths;
        // Entry i here is the picture of entry i in QuestionNames, as both walk the same table.
        for (const Question& q : AttributeTable()) paths.push_back(q.sprite);
        return paths;
    }();
    return sprites;
}

const std::vector<std::string>& QuestionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Question& q : AttributeTable()) list.push_back(q.name);
        return list;
    }();
    return names;
}

const std::vector<std::string>& ShownTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> list(Map::RoundText.begin(), Map::RoundText.end());
        list.insert(list.end(), Board::MESSAGAGES_NICE.begin(), Board::MESSAGAGES_NICE.end());
        list.push_back(Board::MESSAGE_PERFECT);
        list.insert(list.end(), QuestionNames().begin(), QuestionNames().end());
        // The placeholder is part of the key: the translation table is searched for this text
        // before anything is filled in.
        list.push_back("Is it {0}?");
        return list;
    }();
    return texts;
}

}  // namespace Pendra::ContentRules
