// Every text the player reads, in every language, in the box it is shown in:
// laid out with the game's real fonts exactly as the renderer lays it out,
// it fits its box at the box's best-fit size, and its lines part only between
// words. The boxes are the game's own: each Text of the booted scene and of
// its templates, with the key it shows (a translated label) or the keys the
// code writes into it (the table below). A key of tools/i18n/keys.txt that no
// box shows is an error unless it is listed as shown nowhere yet.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "booted_screens.h"
#include "core/utils.h"
#include "engine/util/utf8.h"
#include "services/ads_manager.h"
#include "services/gdpr_manager.h"
#include "services/translated_text.h"

namespace screens_test {
namespace {

using Pendra::GameUtils::TranslatedText;

// How a box shows its text.
enum class Casing { AsIs, UpperFirst, Upper };

// The texts the code writes into a box of its own (no translated label):
// the box is named by the end of its path in the scene.
struct DynamicBox {
    std::string pathEnd;
    std::vector<std::string> groups;  // every key of these groups of keys.txt
    std::vector<std::string> keys;    // and these
    Casing casing = Casing::AsIs;
};

const std::vector<DynamicBox> DYNAMIC_BOXES = {
    // The four question buttons and the challenger's bubble: a question.
    {"/Questions/Question1/Name", {"Questions (question panel and the challenger's bubble)"}, {}, Casing::UpperFirst},
    {"/DialogueBubble/Text", {"Questions (question panel and the challenger's bubble)"}, {}, Casing::UpperFirst},
    // The player's guess and the challenger's: "Is it {0}?" with a name.
    {"/QuestionPlayer/Text", {}, {"Is it {0}?"}},
    {"/DialogueBubbleIsIt/Text", {}, {"Is it {0}?"}},
    // The challenger's answer to the player's question or guess.
    {"/DialogueBubbleAnswer/Text", {}, {"Yes!", "No!"}},
    // The line over the player's card when the game refuses a wrong answer.
    {"/TWrongAnswer", {}, {"Look at your card!"}},
    // The message line of the match: round names and praise, upper-cased.
    {"/MenuGame/TMessage", {"Round names (HUD message at match start)", "Praise after a good question (HUD message)"}, {},
     Casing::Upper},
    // A gift's name in its opened box.
    {"Gift/Content/Number", {}, {"100 coins", "Life", "Half", "Reload", "Special"}},
    // A bonus's name under it.
    {"Bonus/TName", {}, {"Half", "Life", "Reload"}},
    // A bonus's one-line hint beside it, on the bar's first sight.
    {"Hint/THint", {}, {"Half of the characters fall", "New questions", "One more question or guess"}},
    // The house ad: its tag, the pitch of each advertised game, its countdown and button.
    {"LocalAdOverlay/Sponsored", {}, {"Ad", "Watch to the end to get your reward"}},
    {"LocalAdOverlay/Pitch",
     {},
     {"Bake cupcakes in the sky for hungry birds!", "Dig fast, dodge the roots and find the buried treasure!",
      "Sail the seven puddles and sink the pebble fleet!"}},
    {"LocalAdOverlay/Countdown", {}, {"Close in {0}", "Reward in {0}", "Reward granted"}},
    {"LocalAdOverlay/Play/Label", {}, {"Play now"}},
    // The daily popup's button: thanks for a character, OK when none is left.
    {"BThanks/TThanks", {}, {"Thanks!", "OK"}},
    // The consent screen's buttons.
    {"ConsentScreen/PrivacyPolicy/Label", {}, {"Privacy policy"}},
    {"ConsentScreen/Close/Label", {}, {"Close"}},
    {"ConsentScreen/Title", {}, {"Privacy"}, Casing::Upper},
    // The banner over every screen when the disk takes no write.
    {"SaveWarning/Panel/Message", {}, {"Progress cannot be saved"}},
};

// The consent screen's switches: "<what>: <On or Off>", each part translated.
const std::vector<std::string> CONSENT_SWITCHES = {"Personalised ads", "Analytics"};
const std::vector<std::string> CONSENT_SWITCH_BOXES = {"ConsentScreen/Ads/Label", "ConsentScreen/Analytics/Label"};

// Listed keys no screen shows yet; each is an error once a box shows it.
const std::set<std::string> SHOWN_NOWHERE_YET = {
    "Skip",   // the skip button says it plays an ad: "Skip (ad)"
    "Retry",  // the lose screen's button says where it goes: "Home"
    "Quit",
    "Wrong answer!",
    "Your turn",
    "Replay",
    "All characters unlocked!",
    "Daily",
    "New character!",
    "Unlocked!",
    "Choose a box",
    "No keys left",
    "Day 1",
    "Day 2",
    "Day 3",
    "Day 4",
    "Day 5",
    "Day 6",
    "Day 7",
    "Accept",
    "Accept all",
    "Data privacy",
    "Decline",
    "Save",
    "No ad available",
    "Back",
    "Coins",
    "We use your data to show ads that suit you and to improve the game. You can change your choice at any time in "
    "Settings.",
};

std::string PathOf(const engine::SceneObject& object) {
    std::string path = object.name;
    for (const engine::SceneObject* up = object.parent(); up; up = up->parent()) path = up->name + "/" + path;
    return path;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The size of an object's rect in canvas units, from its anchors in its
// parent's: what the canvas walk gives it, for shown and hidden objects alike.
glm::vec2 BoxOf(const engine::SceneObject& object) {
    if (const auto* canvas = object.GetComponent<engine::Canvas>();
        canvas && canvas->renderMode == engine::Canvas::RenderMode::ScreenSpaceOverlay) {
        bool nested = false;
        for (const engine::SceneObject* up = object.parent(); up && !nested; up = up->parent()) {
            nested = up->GetComponent<engine::Canvas>() != nullptr;
        }
        if (!nested) return {engine::Canvas::REFERENCE_WIDTH, engine::Canvas::REFERENCE_HEIGHT};
    }
    const engine::SceneObject* parent = object.parent();
    const glm::vec2 parentBox = parent ? BoxOf(*parent)
                                       : glm::vec2(engine::Canvas::REFERENCE_WIDTH, engine::Canvas::REFERENCE_HEIGHT);
    const auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) return parentBox;
    return rect->sizeDelta + (rect->anchorMax - rect->anchorMin) * parentBox;
}

std::vector<std::string> CharacterNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Content() / "Characters")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_object() && json.contains("characterName")) names.push_back(json["characterName"]);
    }
    return names;
}

// What goes in the "{0}" of a key: every value the game puts there.
std::vector<std::vector<std::string>> ArgumentsFor(const std::string& key, const std::vector<std::string>& given) {
    if (key.find("{0}") == std::string::npos) return {{}};
    if (!given.empty()) return {given};
    if (key == "Is it {0}?") {
        std::vector<std::vector<std::string>> out;
        for (const std::string& name : CharacterNames()) out.push_back({name});
        return out;
    }
    if (key == "Day {0}") return {{"7"}};
    // Seconds of a countdown.
    return {{"30"}};
}

struct Box {
    std::string path;
    engine::Text* text = nullptr;
    glm::vec2 size{0.0f};
    Casing casing = Casing::AsIs;
    std::vector<std::string> keys;
    std::vector<std::string> arguments;  // of a translated label's own key
    bool switchCaption = false;          // "<key>: On" and "<key>: Off"
};

class TextFit : public ::testing::Test {
protected:
    void SetUp() override {
        game_.FirstFrame();
        // A house ad on screen, for its boxes; the ad formats have loaded by now.
        game_.world().StepSeconds(4.0f);
        auto& ads = *Pendra::GameUtils::PDManager::Get()->adsManager;
        ASSERT_TRUE(ads.ShowRewarded([](bool) {})) << "no rewarded ad loaded to show";
        Pendra::GameUtils::PDManager::Get()->gdprManager->Show(nullptr);
        game_.settings().refusing = true;
        game_.world().Step();
        ASSERT_TRUE(game_.world().world().Find("SaveWarning")) << "no banner for progress that cannot be saved";
    }

    // Every Text of the scene and its templates that shows a listed key.
    std::vector<Box> Boxes() {
        const std::vector<ListedKey> listed = ListedKeys();
        std::vector<Box> boxes;
        auto visit = [&](engine::SceneObject& object) {
            auto* text = object.GetComponent<engine::Text>();
            if (!text) return;
            Box box;
            box.path = PathOf(object);
            box.text = text;
            box.size = BoxOf(object);
            if (const auto* translated = object.GetComponent<TranslatedText>(); translated && !translated->key.empty()) {
                box.keys = {translated->key};
                box.arguments = translated->arguments;
                box.casing = translated->upperCase ? Casing::Upper : Casing::AsIs;
            }
            for (const DynamicBox& dynamic : DYNAMIC_BOXES) {
                if (!EndsWith(box.path, dynamic.pathEnd)) continue;
                box.casing = dynamic.casing;
                box.keys = dynamic.keys;
                for (const ListedKey& key : listed) {
                    const bool inGroup =
                        std::find(dynamic.groups.begin(), dynamic.groups.end(), key.group) != dynamic.groups.end();
                    if (inGroup && key.key != "Is it {0}?") box.keys.push_back(key.key);
                }
            }
            for (const std::string& end : CONSENT_SWITCH_BOXES) {
                if (!EndsWith(box.path, end)) continue;
                box.keys = CONSENT_SWITCHES;
                box.switchCaption = true;
            }
            if (!box.keys.empty()) boxes.push_back(box);
        };
        for (engine::SceneObject* root : game_.world().world().SceneRoots()) root->ForEachInSubtree(visit);
        for (engine::SceneObject* root : game_.world().world().Templates()) root->ForEachInSubtree(visit);
        return boxes;
    }

    // The texts a box shows for `key` in the current language.
    std::vector<std::string> Texts(const Box& box, const std::string& key, const std::vector<std::string>& arguments) {
        if (!box.switchCaption) return {Shown(key, arguments, box.casing)};
        const std::string what = game_.i18n().GetString(key);
        return {what + ": " + game_.i18n().GetString("On"), what + ": " + game_.i18n().GetString("Off")};
    }

    std::string Shown(const std::string& key, const std::vector<std::string>& arguments, Casing casing) {
        const std::string text = TranslatedText::Format(game_.i18n().GetString(key), arguments);
        switch (casing) {
            case Casing::Upper: return engine::utf8::ToUpper(text);
            case Casing::UpperFirst: return engine::utf8::ToUpperFirst(text);
            case Casing::AsIs: break;
        }
        return text;
    }

    BootedScreens game_;
};

// Where a line may start: the text's start, or after a space or a dash.
bool StartsAtAWord(const std::vector<char32_t>& text, std::size_t start) {
    if (start == 0) return true;
    const char32_t before = text[start - 1];
    return engine::utf8::IsBreakingSpace(before) || engine::utf8::IsDash(before) || before == U'\n';
}

TEST_F(TextFit, EveryKeyInEveryLanguageFitsEachBoxItIsShownIn) {
    const std::vector<Box> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    std::set<std::string> tested;
    // The phone's two portrait sizes: half and whole the canvas's units.
    const std::vector<float> scales = {0.5f, 1.0f};
    int failures = 0;
    for (const std::string& language : LANGUAGES) {
        ASSERT_TRUE(game_.i18n().HasLanguage(language)) << language;
        game_.i18n().SetLanguage(language);
        for (const Box& box : boxes) {
            ASSERT_GT(box.size.x, 0.0f) << box.path;
            for (const std::string& key : box.keys) {
                tested.insert(key);
                if (box.switchCaption) tested.insert({"On", "Off"});
                for (const auto& arguments : ArgumentsFor(key, box.arguments)) {
                  for (const std::string& shown : Texts(box, key, arguments)) {
                    for (const float scale : scales) {
                        const auto placed = Measure(*box.text, shown, box.size, scale);
                        ASSERT_TRUE(placed) << box.path << ": " << shown;
                        const auto& layout = placed->layout;
                        const std::vector<char32_t> codepoints = engine::utf8::Decode(shown);
                        bool atWords = true;
                        for (const std::size_t start : layout.lineStarts) atWords &= StartsAtAWord(codepoints, start);
                        const bool ok = layout.fits && atWords;
                        if (!ok && ++failures <= 60) {
                            std::ostringstream widths;
                            for (float w : layout.lineWidths) widths << w << " ";
                            ADD_FAILURE() << language << " \"" << shown << "\" (key \"" << key << "\") does not fit "
                                          << box.path << " (" << box.size.x << " x " << box.size.y << " units, scale "
                                          << scale << "): size " << layout.pixelSize << " px, lines " << widths.str()
                                          << "in " << placed->rectSize.x << " x " << placed->rectSize.y
                                          << ", block " << layout.blockHeight << (atWords ? "" : ", a word cut");
                        }
                    }
                  }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0) << "texts that do not fit their boxes (the first 60 above)";

    for (const ListedKey& key : ListedKeys()) {
        if (SHOWN_NOWHERE_YET.count(key.key)) {
            EXPECT_FALSE(tested.count(key.key)) << "\"" << key.key << "\" is shown now: take it off SHOWN_NOWHERE_YET";
        } else {
            EXPECT_TRUE(tested.count(key.key)) << "\"" << key.key << "\" (" << key.group
                                               << ") is in no box this test knows: add its box";
        }
    }
}

}  // namespace
}  // namespace screens_test
