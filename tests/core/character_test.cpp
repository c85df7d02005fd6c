/*
 * Checks how a character turns its trait fields into a list of 32 yes-or-no questions, each with a
 * name, a picture and an answer, and how characters are compared through that list. Make fills the
 * fields through a callback and then builds the list against the fixture's catalogue, so the order
 * is catalogue, fields, list. Sample and its variant differ in a few known answers, which gives
 * the comparison and shuffle tests a fixed result to expect. Further tests cover missing pictures,
 * characters without a list, enum names and the card kind flags.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes.h"
#include "core/character.h"
#include "engine/data/sprite.h"
#include "support/game_fixture.h"

namespace {

using namespace Pendra;
using testing_support::GameFixture;

// One expected question: its displayed name and the two keys, folder and then picture, under which
// the catalogue holds its sprite.
struct Entry {
    const char* name;
    const char* folder;
    const char* sprite;
};

// The order is part of the expectation, because entries are matched by index. Other tests use the
// same positions directly: 0 is the hat, 21 the big nose and 24 the small ears. The first five
// come from bool fields and the other 27 from ten enum fields, one question for each value except
// None.
const std::vector<Entry> kEntries = {
    {"Hat?", "Hat", "hat"},
    {"Glasses?", "Glasses", "glasses"},
    {"Beard?", "Beard", "beard"},
    {"Mustache?", "Mustache", "mustache"},
    {"Headdress?", "Headdress", "headdress"},
    {"Is white?", "Skin", "isWhite"},
    {"Is black?", "Skin", "isBlack"},
    {"Blond hair?", "HairColor", "blondHair"},
    {"Black hair?", "HairColor", "blackHair"},
    {"White hair?", "HairColor", "whiteHair"},
    {"Ginger?", "HairColor", "ginger"},
    {"Eyes open?", "Eyes", "eyesOpen"},
    {"Eyes closed?", "Eyes", "eyesClosed"},
    {"Wink?", "Eyes", "wink"},
    {"Smiling?", "Mouth", "smiling"},
    {"Sad?", "Mouth", "sad"},
    {"Man?", "Gender", "man"},
    {"Woman?", "Gender", "woman"},
    {"Hairbun?", "Hair", "hairbun"},
    {"Bald?", "Hair", "bald"},
    {"Twintails?", "Hair", "twintails"},
    {"Big nose?", "Nose", "bigNose"},
    {"Long nose?", "Nose", "longNose"},
    {"Small nose?", "Nose", "smallNose"},
    {"Small ears?", "Ears", "smallEars"},
    {"Big ears?", "Ears", "bigEars"},
    {"Laughting?", "Emotion", "laughting"},
    {"Angry?", "Emotion", "angry"},
    {"Surprised?", "Emotion", "surprised"},
    {"Brown eyes?", "EyesColor", "brownEyes"},
    {"Green eyes?", "EyesColor", "greenEyes"},
    {"Blue eyes?", "EyesColor", "blueEyes"},
};

class CharacterTest : public ::testing::Test {
protected:
    // A character in the scene, so it can build its list against the catalogue.
    Character& Make(const std::function<void(Character&)>& setup) {
        // Called for its effect before the character exists: building the list looks pictures up
        // in the catalogue, and a missing one is logged as an error.
        fixture.Catalogue();
        Character& c = fixture.world().ObjectWith<Character>("Sample");
        c.characterName = "Sample";
        // Must come before LoadAttributes, which works out the answers from the fields as they are
        // at that moment.
        setup(c);
        c.LoadAttributes();
        return c;
    }
    GameFixture fixture;
};

// Gives each field a value, so exactly twelve questions are answered yes: glasses, mustache and
// one for each of the ten enum fields.
void Sample(Character& c) {
    c.hat = false;
    c.glasses = true;
    c.beard = false;
    c.mustache = true;
    c.headdress = false;
    c.skinColor = SkinColor::IsBlack;
    c.hairColor = HairColor::Ginger;
    c.eyes = Eyes::Wink;
    c.mouth = Mouth::Sad;
    c.gender = Gender::Man;
    c.hair = Hair::Bald;
    c.nose = Nose::LongNose;
    c.ears = Ears::BigEars;
    c.emotion = Emotion::Surprised;
    c.eyesColor = EyesColor::GreenEyes;
}

// The sample as a woman without glasses: three answers differ from it.
void SampleWomanWithoutGlasses(Character& c) {
    // Sets the shared base first, because calling it later would overwrite the two changes.
    // Swapping the gender flips both the man and the woman question, which together with the
    // glasses makes three differences.
    Sample(c);
    c.glasses = false;
    c.gender = Gender::Woman;
}

TEST_F(CharacterTest, ThirtyTwoEntriesWithTheirNamesPicturesAndAnswers) {
    Character& c = Make(Sample);
    const auto& list = c.Attributes();
    // Stops here on a wrong size, since the loop below indexes the list by the length of the
    // table.
    ASSERT_EQ(list.size(), kEntries.size());
    const std::vector<std::string> yes = {"Glasses?", "Mustache?", "Is black?", "Ginger?", "Wink?",
                                          "Sad?",     "Man?",      "Bald?",     "Long nose?", "Big ears?",
                                          "Surprised?", "Green eyes?"};
    const auto& sprites = fixture.Catalogue().questionSprites;
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const Entry& e = kEntries[i];
        EXPECT_EQ(list[i].name, e.name) << i;
        // Compares pointers, so the entry must share the catalogue's own sprite; an equal copy
        // would fail.
        EXPECT_EQ(list[i].sprite, sprites.at(e.folder).at(e.sprite)) << e.name;
        EXPECT_EQ(list[i].isGood, std::find(yes.begin(), yes.end(), e.name) != yes.end()) << e.name;
    }
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

TEST_F(CharacterTest, NoneValueAnswersNoForTheWholeBlock) {
    // The skin colour is deliberately not set here, yet both skin questions are expected to be
    // answered no, just like the four for the hair colour that is set to None.
    Character& c = Make([](Character& ch) {
        ch.hairColor = HairColor::None;
        ch.gender = Gender::Man;
    });
    for (const char* name : {"Blond hair?", "Black hair?", "White hair?", "Ginger?", "Is white?", "Is black?"}) {
        EXPECT_FALSE(c.IsAttributeByName(name)) << name;
    }
    EXPECT_TRUE(c.IsAttributeByName("Man?"));
    EXPECT_FALSE(c.IsAttributeByName("Woman?"));
}

TEST_F(CharacterTest, LookupsByName) {
    Character& c = Make(Sample);
    EXPECT_FALSE(c.IsAttributeByName("Wings?"));
    EXPECT_FALSE(c.IsAttributeByName("man?"));  // names compare exactly
    // An unknown name gives back the first entry of the list, not an empty one, so a caller cannot
    // tell a miss from a real answer unless it compares the name.
    EXPECT_EQ(c.GetAttributeByName("Wings?").name, "Hat?");
    EXPECT_EQ(c.GetAttributeByName("Big ears?").name, "Big ears?");
    EXPECT_TRUE(c.GetAttributeByName("Big ears?").isGood);
}

TEST_F(CharacterTest, CompareAttributesAgainstAnotherCharacterAndItself) {
    Character& a = Make(Sample);
    Character& b = Make(SampleWomanWithoutGlasses);
    // Against itself a character can never differ, whichever question is asked.
    for (int i = 0; i < 32; ++i) EXPECT_FALSE(a.CompareAttributes(a, i)) << i;
    std::vector<std::string> differing;
    for (int i = 0; i < 32; ++i) {
        // The index refers to the list of the character passed in, and the result is true where
        // the two answers differ. At index 1, glasses, the sample says yes and the woman no, so it
        // is true; at index 0 neither has a hat, so it is false.
        if (b.CompareAttributes(a, i)) differing.push_back(a.Attributes()[i].name);
    }
    EXPECT_EQ(differing, (std::vector<std::string>{"Glasses?", "Man?", "Woman?"}));
    // An index outside the list is refused, not read.
    EXPECT_FALSE(b.CompareAttributes(a, 32));
    EXPECT_FALSE(b.CompareAttributes(a, -1));
}

TEST_F(CharacterTest, ShuffledListsStillCompareQuestionByQuestion) {
    Character& a = Make(Sample);
    Character& b = Make(SampleWomanWithoutGlasses);
    // A copy, not a reference, so it keeps the original order while the list itself is shuffled.
    const std::vector<AtributeInfo> dealt = a.Attributes();
    // Shuffled on both sides, and more than once: each card must find its own
    // answer wherever the entry went.
    for (int round = 0; round < 3; ++round) {
        a.ShuffleAttributes();
        b.ShuffleAttributes();
        // Without this check the test could pass on lists still in their first order, where
        // matching by index and matching by name give the same result.
        bool moved = false;
        for (std::size_t i = 0; i < dealt.size(); ++i) moved = moved || a.Attributes()[i].name != dealt[i].name;
        ASSERT_TRUE(moved) << "the shuffle left the list as dealt";
        std::vector<std::string> differing;
        for (int i = 0; i < 32; ++i) {
            EXPECT_FALSE(a.CompareAttributes(a, i)) << i;
            const AtributeInfo& asked = a.Attributes()[static_cast<std::size_t>(i)];
            // The answer is looked up by the question's name and not by position, because the two
            // lists are shuffled independently and the same index usually holds different
            // questions.
            EXPECT_EQ(b.CompareAttributes(a, i), b.IsAttributeByName(asked.name) != asked.isGood) << asked.name;
            if (b.CompareAttributes(a, i)) differing.push_back(asked.name);
        }
        // The differences turn up in shuffled order, so they are sorted before being compared with
        // an alphabetical list.
        std::sort(differing.begin(), differing.end());
        EXPECT_EQ(differing, (std::vector<std::string>{"Glasses?", "Man?", "Woman?"})) << "round " << round;
    }
    // A card without a list answers no to every question.
    Character& bare = fixture.world().ObjectWith<Character>("Bare");
    for (int i = 0; i < 32; ++i) {
        // With no list the answer is always no, so the two differ exactly where the other
        // character says yes.
        EXPECT_EQ(bare.CompareAttributes(a, i), a.Attributes()[static_cast<std::size_t>(i)].isGood) << i;
    }
}

TEST_F(CharacterTest, MissingFolderAndPictureAreLoggedAndTheEntryStillWorks) {
    // Taken by reference, so that the removals below change the catalogue itself; they have to
    // happen before Make builds the list.
    auto& sprites = fixture.Catalogue().questionSprites;
    sprites.erase("Ears");
    sprites["Nose"].erase("bigNose");
    Character& c = Make(Sample);
    const auto& list = c.Attributes();
    EXPECT_TRUE(fixture.world().HasError("Folder missing: Ears"));
    EXPECT_TRUE(fixture.world().HasError("Folder sprite missing: Nose/bigNose"));
    EXPECT_EQ(list[24].name, "Small ears?");
    EXPECT_EQ(list[24].sprite, nullptr);
    // Index 21 is the big nose question, whose folder exists but lacks the picture; like an entry
    // whose whole folder is gone, it ends up with a null sprite.
    EXPECT_EQ(list[21].sprite, nullptr);
    // The picture has no say in the answer, so a question from the missing folder still answers
    // yes.
    EXPECT_TRUE(c.IsAttributeByName("Big ears?"));
}

TEST_F(CharacterTest, EachCardTakesThePicturesTheCatalogueHoldsWhenItIsDealt) {
    Character& first = Make(Sample);
    auto& sprites = fixture.Catalogue().questionSprites;
    // Keeps the old pointer by value, since the catalogue's entry is about to be overwritten.
    const auto before = sprites.at("Hat").at("hat");
    ASSERT_NE(before, nullptr);
    // A copy of the same sprite at a new address: the contents are equal, so only pointer
    // comparison shows which of the two a card took.
    auto replaced = std::make_shared<engine::Sprite>(*before);
    sprites["Hat"]["hat"] = replaced;
    sprites.erase("Ears");
    Character& second = Make(Sample);
    EXPECT_EQ(first.Attributes()[0].sprite, before);
    EXPECT_EQ(second.Attributes()[0].sprite, replaced);
    EXPECT_NE(first.Attributes()[24].sprite, nullptr);
    EXPECT_EQ(second.Attributes()[24].sprite, nullptr);
    EXPECT_TRUE(fixture.world().HasError("Folder missing: Ears"));
}

TEST_F(CharacterTest, SpacesInAPicturePathAreDropped) {
    Character& c = Make(Sample);
    // The path loses its spaces and becomes Nose/bigNose, which the catalogue knows. The name is
    // treated differently: it keeps its space and only has its first letter raised.
    const auto entry = c.NewAttInfo("big nose?", true, "No se/big Nose");
    EXPECT_EQ(entry.name, "Big nose?");
    EXPECT_EQ(entry.sprite, fixture.Catalogue().questionSprites.at("Nose").at("bigNose"));
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

TEST(AttributeNamesTest, EveryValueNameReadsBack) {
    // Checks both directions for one value. The type is deduced from the value, so the name is
    // read back as the same enum; this matters for a name such as None, which is shared by more
    // than one of them.
    auto check = [](auto value, const char* name) {
        using T = decltype(value);
        EXPECT_EQ(EnumName(value), name);
        EXPECT_EQ(EnumFromName<T>(name), value);
    };
    check(SkinColor::IsBlack, "IsBlack");
    check(HairColor::Ginger, "Ginger");
    check(Eyes::EyesClosed, "EyesClosed");
    check(EyesColor::BlueEyes, "BlueEyes");
    check(Mouth::Smiling, "Smiling");
    check(Emotion::Laughting, "Laughting");
    check(Gender::Woman, "Woman");
    check(Hair::Twintails, "Twintails");
    check(Nose::SmallNose, "SmallNose");
    check(Ears::SmallEars, "SmallEars");
    check(Ears::None, "None");
    // Reading a name is case-sensitive and a miss gives an empty optional. In the other direction,
    // a number with no named value gives an empty string.
    EXPECT_FALSE(EnumFromName<Gender>("man").has_value());
    EXPECT_FALSE(EnumFromName<Nose>("").has_value());
    EXPECT_EQ(EnumName(static_cast<Gender>(7)), "");
}

// The secret is passed in and no board is created, so the rule depends on two characters and a
// question name alone. For the unknown question the secret falls back to its first entry, the hat,
// which is no; the other character also answers no, so it is not dropped.
TEST_F(CharacterTest, TheDropRuleComparesWithTheSecretItIsGivenAndNeedsNoBoard) {
    Character& secret = Make(Sample);
    Character& other = Make([](Character& ch) {
        Sample(ch);
        ch.glasses = false;
        ch.hair = Hair::Twintails;
    });
    // Calls through a const reference, which only compiles while the drop rule leaves the
    // character unchanged.
    const Character& constOther = other;
    for (const auto& entry : secret.Attributes()) {
        EXPECT_FALSE(secret.IsDeath(entry.name, secret)) << entry.name;
        // Changing the hair from bald to twintails flips two questions and removing the glasses
        // flips one, so three names separate the two characters.
        const bool differs = entry.name == "Glasses?" || entry.name == "Bald?" || entry.name == "Twintails?";
        EXPECT_EQ(constOther.IsDeath(entry.name, secret), differs) << entry.name;
    }
    // A question the secret does not know reads as its first entry's answer.
    EXPECT_EQ(other.IsDeath("Wings?", secret), false);
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

TEST_F(CharacterTest, TheListIsEmptyUntilBuiltAndTheLookupsThenAnswerNo) {
    fixture.Catalogue();
    Character& c = fixture.world().ObjectWith<Character>("Undealt");
    // The fields already say yes to glasses, yet the lookup below answers no until the list is
    // built, because lookups read the list and not the fields.
    Sample(c);
    EXPECT_TRUE(c.Attributes().empty());
    EXPECT_FALSE(c.IsAttributeByName("Glasses?"));
    // With an empty list there is no first entry to fall back on, so the result is an entry with
    // an empty name.
    EXPECT_TRUE(c.GetAttributeByName("Glasses?").name.empty());
    c.LoadAttributes();
    EXPECT_TRUE(c.IsAttributeByName("Glasses?"));
}

TEST_F(CharacterTest, IsNormalOnlyWithoutCardKind) {
    Character& c = Make(Sample);
    EXPECT_TRUE(c.IsNormal());
    // Being a default card does not count as a special kind. The flag stays on for the loop below,
    // so the other flags must win over it.
    c.isDefault = true;
    EXPECT_TRUE(c.IsNormal());
    // Walks the three flags through pointers to members. Each is switched off again after its
    // check, so the next one is tested without help from the one before.
    for (bool Character::*flag : {&Character::isSpecial, &Character::isDaily, &Character::isTournament}) {
        c.*flag = true;
        EXPECT_FALSE(c.IsNormal());
        c.*flag = false;
    }
}

}  // namespace
