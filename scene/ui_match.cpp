/*
 * Builds the in-match screen as one tree of objects and wires references to its parts into
 * MenuGame, which BuildUIMatch returns. Small helpers place a rect, put a picture, text or button
 * on it and return the component, so calls can be nested; each section builder then fills the
 * fields of its own component. Art loads the pictures, and a missing one leaves a plain shape
 * instead of stopping the build. The order of calls in BuildUIMatch matters, because later
 * children are drawn over earlier ones. SceneResources stands apart: it finds the resources a
 * scene can load from.
 */
#include "scene/ui_match.h"

#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/ui/ui.h"
#include "interface/input_hint.h"
#include "interface/match_keys.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_bonuses_bonus.h"
#include "interface/ui_bonuses_data_manager.h"
#include "interface/ui_stack.h"
#include "interface/ui_gauge_battle.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "interface/ui_rescue.h"
#include "interface/ui_step.h"
#include "scene/screen_parts.h"
#include "interface/ui_steps.h"
#include "progression/resources_manager.h"
#include "scene/pad_glyphs.h"
#include "services/pd_manager.h"
#include "services/translated_text.h"

namespace Pendra {

namespace {

using glm::vec2;
using glm::vec4;

// Six rounds at most in a tournament map: one pip each.
constexpr int ROUND_PIPS = 6;
// BuildQuestionButton lays out two rows of two, so this must not grow alone: a fifth button (index
// 4) would get the same place as index 2.
constexpr int QUESTION_BUTTONS = 4;

const vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 INK{0.16f, 0.13f, 0.22f, 1.0f};
const vec4 SHADOW{0.0f, 0.0f, 0.0f, 0.6f};
const vec4 PLAYER_COLOR{0.30f, 0.78f, 0.36f, 1.0f};
const vec4 CHALLENGER_COLOR{0.93f, 0.33f, 0.27f, 1.0f};
const vec4 FLASH_RED{0.9f, 0.08f, 0.08f, 0.55f};
const vec4 DIM{0.03f, 0.02f, 0.08f, 0.78f};
const vec4 TOP_BAR_COLOR{0.12f, 0.09f, 0.18f, 0.82f};
// Reaches past the gauge's names: the gauge is centred 150 below the top, its names 52 lower and
// 50 high, so they end at 150 + 52 + 25 = 227, leaving 13 to spare.
constexpr float TOP_BAR_HEIGHT = 240.0f;

// Loads pictures for the builders during one build. It is passed down by reference and nothing
// keeps it, so it can be a local of BuildUIMatch.
class Art {
public:
    explicit Art(engine::Resources* resources) : resources_(resources) {}

    engine::SpritePtr Sprite(const std::string& path) const {
        // Silent on purpose: BuildUIMatch has already warned once that there are no resources, and
        // an error for each picture would add nothing.
        if (!resources_) return nullptr;
        engine::SpritePtr sprite = resources_->Load<engine::Sprite>(path);
        if (!sprite) engine::Log::Error("In-match screen: no picture " + path + "; drawn as a plain shape");
        return sprite;
    }

private:
    // Not owned; it has to outlive this object. May be null.
    engine::Resources* resources_;
};

// A child whose rect has `size`, its pivot at `position` from the anchor point `anchor` of its parent.
engine::RectTransform& Place(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 position,
                             vec2 size) {
    engine::SceneObject& child = parent.CreateChild(name);
    auto& rect = child.AddComponent<engine::RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    // With both anchors on one point there is nothing to stretch, so sizeDelta is the full size.
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

// A child that covers its whole parent: the anchors go to opposite corners, and the zero sizeDelta
// then means no difference from the parent's size. It follows the parent when that is resized.
engine::RectTransform& Stretch(engine::SceneObject& parent, const std::string& name) {
    engine::RectTransform& rect = Place(parent, name, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    rect.anchorMax = {1.0f, 1.0f};
    return rect;
}

// Leaves raycastTarget at its default, unlike Decor, so the result can serve as the face of a
// button or as a backdrop that catches taps.
engine::ui::Image& Picture(engine::RectTransform& rect, engine::SpritePtr sprite, vec4 color = WHITE) {
    auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
    // Must come before the move below, which empties sprite. A border on the sprite marks it for
    // slicing, so that its corners are not distorted when it is enlarged.
    const bool sliced = sprite && sprite->border != vec4(0.0f);
    image.sprite = std::move(sprite);
    image.type = sliced ? engine::ui::Image::Type::Sliced : engine::ui::Image::Type::Simple;
    image.color = color;
    return image;
}

// A decoration that never takes a tap from what lies under it.
engine::ui::Image& Decor(engine::RectTransform& rect, engine::SpritePtr sprite, vec4 color = WHITE) {
    engine::ui::Image& image = Picture(rect, std::move(sprite), color);
    image.raycastTarget = false;
    // Right for icons; callers that use a decoration as a bar, strip or frame turn it off again so
    // that it fills its rect.
    image.preserveAspect = true;
    return image;
}

// Adds a text that lets taps through to the button or board under it and shrinks to fit its rect,
// from fontSize down to half of it: 50 may go down to 25. The text itself is left for the caller
// to fill.
engine::Text& Label(engine::RectTransform& rect, int fontSize, vec4 color = WHITE,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    auto& text = rect.gameObject().AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.color = color;
    text.alignment = align;
    text.raycastTarget = false;
    text.resizeTextForBestFit = true;
    text.resizeTextMaxSize = fontSize;
    text.resizeTextMinSize = fontSize / 2;
    return text;
}

// Adds a dark copy shifted right and down by `width` behind the text, and returns the text so that
// the call can wrap Label or Translated.
engine::Text& Outlined(engine::Text& text, float width = 3.0f) {
    auto& outline = text.gameObject().AddComponent<engine::ui::Outline>();
    outline.effectColor = SHADOW;
    outline.effectDistance = {width, -width};
    return text;
}

// The badge of a key or pad button that presses something: white on dark,
// readable on any button. It hides for a device it has nothing to say for.
InputHint& HintBadge(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 position, vec2 size,
                     const std::string& keysText, const std::string& padText) {
    engine::RectTransform& rect = Place(parent, name, anchor, position, size);
    engine::ui::Image& back = Decor(rect, nullptr, vec4(0.12f, 0.1f, 0.18f, 0.92f));
    // The back is a plain dark box that must fill the whole badge, not keep the shape of a
    // picture.
    back.preserveAspect = false;
    engine::Text& text = Label(Place(rect.gameObject(), "Key", {0.5f, 0.5f}, {0.0f, 0.0f}, size), 
                               static_cast<int>(size.y * 0.72f), WHITE);
    text.text = keysText;
    // The hint sits on the parent and not on the badge, so hiding the badge leaves the component
    // active. BuildUIMatch also relies on this when it looks for the InputHint on the bonuses bar.
    auto& hint = parent.AddComponent<InputHint>();
    hint.keysText = keysText;
    hint.padText = padText;
    hint.label = engine::Ref<engine::Text>(text);
    hint.badge = engine::Ref<engine::SceneObject>(rect.gameObject());
    // A badge with no key to show starts hidden, such as the bar's "LB RB", which has a text for
    // pads alone.
    if (keysText.empty()) rect.gameObject().SetActive(false);
    return hint;
}

// A label that follows the player's language.
engine::Text& Translated(engine::RectTransform& rect, const std::string& key, int fontSize, vec4 color = WHITE,
                         bool upperCase = false) {
    engine::Text& text = Label(rect, fontSize, color);
    // The key is shown as it stands until a translation takes its place.
    text.text = key;
    auto& translated = rect.gameObject().AddComponent<GameUtils::TranslatedText>();
    translated.key = key;
    translated.upperCase = upperCase;
    return text;
}

// Makes the object of `background` a button and names that picture as the graphic its states act
// on. The picture has to accept taps, so pass one made by Picture and not by Decor.
engine::Button& ButtonOn(engine::ui::Image& background) {
    auto& button = background.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = engine::Ref<engine::Graphic>(background);
    return button;
}

// A big button with an icon on its left and a translated label.
engine::Button& IconButton(engine::SceneObject& parent, const Art& art, const std::string& name, vec2 anchor,
                           vec2 position, vec2 size, const std::string& background, const std::string& icon,
                           const std::string& key) {
    engine::RectTransform& rect = Place(parent, name, anchor, position, size);
    engine::Button& button = ButtonOn(Picture(rect, art.Sprite(background)));
    // All parts scale with the button's height. At 320 by 160 the icon is about 99 wide and
    // centred 88 from the left, so it ends near 138, before the label starts at 152.
    const float iconSize = size.y * 0.62f;
    Decor(Place(rect.gameObject(), "Icon", {0.0f, 0.5f}, {size.y * 0.55f, size.y * 0.04f}, {iconSize, iconSize}),
          art.Sprite(icon));
    // The label takes what is left of the width, less 24 at the right. At 320 by 160 that is 320 -
    // 152 - 24 = 144, centred at 152 + 72 = 224 because the rect is placed by its middle.
    const float textLeft = size.y * 0.95f;
    Outlined(Translated(Place(rect.gameObject(), "Label", {0.0f, 0.5f},
                              {textLeft + (size.x - textLeft - 24.0f) * 0.5f, size.y * 0.04f},
                              {size.x - textLeft - 24.0f, size.y * 0.6f}),
                        key, static_cast<int>(size.y * 0.36f)),
             2.0f);
    return button;
}

// A round button holding only an icon.
engine::Button& RoundButton(engine::SceneObject& parent, const Art& art, const std::string& name, vec2 anchor,
                            vec2 position, float size, const std::string& background, const std::string& icon) {
    engine::RectTransform& rect = Place(parent, name, anchor, position, {size, size});
    engine::Button& button = ButtonOn(Picture(rect, art.Sprite(background)));
    // At size 130 the icon is 78 across and raised by about 4.
    Decor(Place(rect.gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, size * 0.03f}, {size * 0.6f, size * 0.6f}),
          art.Sprite(icon));
    return button;
}

// ---- top of the screen: quit, round pips, race gauge, message line ----

// The pips take their star's native size at creation; the template's scale
// brings them down to the row.
constexpr float PIP_SCALE = 0.5f;
// Distance between the centres of neighbouring pips, as seen in the row after scaling.
constexpr float PIP_SPACING = 74.0f;

// Makes the pip that UISteps copies: two stars in one place, a faint dark one and a gold one. The
// gold star is created second, so it covers the dark one while both are shown.
engine::Ref<engine::SceneObject> StepTemplate(engine::World& world, const Art& art) {
    engine::SceneObject& step = world.CreateTemplate("Step");
    auto& rect = step.AddComponent<engine::RectTransform>();
    // Divided by the scale so that the scaled pip fills exactly one place in the row: 74 / 0.5 =
    // 148 here, shown as 74.
    rect.sizeDelta = {PIP_SPACING / PIP_SCALE, PIP_SPACING / PIP_SCALE};
    step.transform().SetLocalScale(glm::vec3(PIP_SCALE));
    auto& pip = step.AddComponent<UIStep>();
    engine::ui::Image& off = Decor(Place(step, "IStepOff", {0.5f, 0.5f}, {0.0f, 0.0f}, {128.0f, 128.0f}),
                                   art.Sprite("UI/star"), vec4(0.1f, 0.1f, 0.15f, 0.55f));
    engine::ui::Image& on = Decor(Place(step, "IStepOn", {0.5f, 0.5f}, {0.0f, 0.0f}, {128.0f, 128.0f}),
                                  art.Sprite("UI/star"), vec4(1.0f, 0.85f, 0.2f, 1.0f));
    pip.iStepOff = engine::Ref<engine::ui::Image>(off);
    pip.iStepOn = engine::Ref<engine::ui::Image>(on);
    return engine::Ref<engine::SceneObject>(step);
}

UISteps& BuildSteps(engine::SceneObject& screen, const Art& art) {
    engine::RectTransform& row =
        Place(screen, "UISteps", {0.5f, 1.0f}, {0.0f, -70.0f}, {ROUND_PIPS * PIP_SPACING, PIP_SPACING});
    auto& steps = row.gameObject().AddComponent<UISteps>();
    // The template and the count are set before EditorGenerate is called to make the pips. The row
    // is 6 * 74 = 444 wide, one place for each.
    steps.uiStep = StepTemplate(screen.world(), art);
    steps.nbSteps = ROUND_PIPS;
    steps.EditorGenerate();
    // The pips live in the row as the editor would have left them.
    auto& line = row.gameObject().AddComponent<UIStack>();
    line.direction = UIStack::Direction::Right;
    line.spacing = PIP_SPACING;
    return steps;
}

// Two halves racing to the middle: the left fills with the characters fallen
// on the player's board, the right with those fallen on the challenger's.
UIGaugeBattle& BuildGauge(engine::SceneObject& screen, const Art& art) {
    constexpr vec2 SIZE{640.0f, 44.0f};
    // The names hang below this frame and the whole must stay within TOP_BAR_HEIGHT, so moving the
    // gauge down means checking that height too.
    engine::RectTransform& frame = Place(screen, "UIGaugeBattle", {0.5f, 1.0f}, {0.0f, -150.0f}, SIZE);
    engine::SceneObject& gaugeObject = frame.gameObject();
    // Builds one half of the gauge. `side` is 0 for the left and 1 for the right, and serves as
    // both anchor and pivot, so each 320-wide half lies flush with its own end of the 640-wide
    // frame and they meet in the middle.
    auto bar = [&](const std::string& name, float side, engine::ui::Image::OriginHorizontal origin) {
        engine::RectTransform& rect = Place(gaugeObject, name, {side, 0.5f}, {0.0f, 0.0f}, {SIZE.x * 0.5f, SIZE.y});
        rect.pivot = {side, 0.5f};
        // Place put the bar there with the default pivot; after the pivot change the position is
        // set again so that the bar's outer edge, not its middle, lies on the frame's end.
        rect.SetAnchoredPosition({0.0f, 0.0f});
        engine::ui::Image& fill = Decor(rect, art.Sprite("UI/gauge_fill"));
        fill.preserveAspect = false;
        fill.type = engine::ui::Image::Type::Filled;
        fill.fillMethod = engine::FillMethod::Horizontal;
        // Each half fills from its outer end, so a growing fillAmount moves its tip towards the
        // middle.
        fill.fillOrigin = static_cast<int>(origin);
        fill.fillAmount = 0.0f;
    };
    // Created before the bars so that it lies behind them.
    Decor(Stretch(gaugeObject, "Frame"), art.Sprite("UI/gauge_frame"), vec4(0.2f, 0.2f, 0.25f, 0.85f))
        .preserveAspect = false;
    bar("IColor1", 0.0f, engine::ui::Image::OriginHorizontal::Left);
    bar("IColor2", 1.0f, engine::ui::Image::OriginHorizontal::Right);
    // Added after both bars, so the star at the meeting point is drawn over their tips.
    Decor(Place(gaugeObject, "IPoint", {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f}), art.Sprite("UI/star"));
    auto& gauge = gaugeObject.AddComponent<UIGaugeBattle>();
    gauge.color1 = PLAYER_COLOR;
    gauge.color2 = CHALLENGER_COLOR;
    gauge.speedAnimation = 0.5f;
    // Anchored to the frame's left end, 130 in with a width of 260, so the name starts exactly at
    // that end; the right name mirrors it.
    gauge.tLeft = engine::Ref<engine::Text>(Outlined(Translated(
        Place(gaugeObject, "TLeft", {0.0f, 0.5f}, {130.0f, -52.0f}, {260.0f, 50.0f}), "You", 36, PLAYER_COLOR)));
    gauge.tRight = engine::Ref<engine::Text>(Outlined(Translated(
        Place(gaugeObject, "TRight", {1.0f, 0.5f}, {-130.0f, -52.0f}, {260.0f, 50.0f}), "Challenger", 36,
        CHALLENGER_COLOR)));
    return gauge;
}

// ---- the question panel ----

UIQuestionsButton& BuildQuestionButton(engine::SceneObject& questions, const Art& art, int index) {
    constexpr vec2 SIZE{500.0f, 170.0f};
    // Even indexes go left and odd ones right, the first two in the upper row. Index 3 gives (262,
    // 135). At 500 by 170 this leaves 24 between the columns and 20 between the rows.
    const float x = index % 2 == 0 ? -262.0f : 262.0f;
    const float y = index < 2 ? 325.0f : 135.0f;
    engine::RectTransform& rect = Place(questions, "Question" + std::to_string(index + 1), {0.5f, 0.0f}, {x, y}, SIZE);
    engine::SceneObject& object = rect.gameObject();
    engine::SpritePtr background = art.Sprite("UI/button_yellow");
    ButtonOn(Picture(rect, background));
    // The picture sits inside the button's face (above its darker bottom
    // edge) with room all round, since the question pictures are drawn to
    // their own edges, and right of the key hint in the corner.
    constexpr float PICTURE = SIZE.y * 0.6f, PICTURE_LEFT = 64.0f;
    // PICTURE is 170 * 0.6 = 102, so the picture spans 64 to 166 from the left edge. It has no
    // sprite yet; the button component gets a reference to it below.
    engine::ui::Image& picture = Decor(
        Place(object, "Picture", {0.0f, 0.5f}, {PICTURE_LEFT + PICTURE * 0.5f, 8.0f}, {PICTURE, PICTURE}), nullptr);
    // The question's name, right of the picture and clear of the button's
    // rim: the first text of the button.
    constexpr float NAME_LEFT = PICTURE_LEFT + PICTURE + 12.0f, NAME_WIDTH = SIZE.x - 26.0f - NAME_LEFT;
    // The name spans 178 to 474 of the 500-wide button (178 = 64 + 102 + 12), which leaves 26 at
    // the right. It is made before the key hint because the hint has a text too, and this one must
    // come first.
    Label(Place(object, "Name", {0.0f, 0.5f}, {NAME_LEFT + NAME_WIDTH * 0.5f, 6.0f}, {NAME_WIDTH, 120.0f}), 50, INK);
    // The number key that asks it, in the corner; a pad asks by the focus instead.
    HintBadge(object, "KeyHint", {0.0f, 1.0f}, {34.0f, -32.0f}, {50.0f, 50.0f}, std::to_string(index + 1), "");
    auto& button = object.AddComponent<UIQuestionsButton>();
    button.image = engine::Ref<engine::ui::Image>(picture);
    // The same sprite as the normal face, so both looks match here.
    button.multiplayerImage = background;
    return button;
}

// Builds the lower part of the screen where the player asks, guesses and answers. The question
// buttons, the hint and the guess bubble share the same area (buttons from 50 to 410 above the
// bottom, hint from 105 to 355) and are all left active here, each with its own reference in
// UIQuestions so that it can be switched separately.
UIQuestions& BuildQuestionPanel(engine::SceneObject& screen, const Art& art) {
    engine::RectTransform& panelRect = Stretch(screen, "UIQuestions");
    engine::SceneObject& panel = panelRect.gameObject();
    auto& uiQuestions = panel.AddComponent<UIQuestions>();

    engine::RectTransform& questions = Stretch(panel, "Questions");
    for (int i = 0; i < QUESTION_BUTTONS; ++i) BuildQuestionButton(questions.gameObject(), art, i);
    uiQuestions.questions = engine::Ref<engine::SceneObject>(questions.gameObject());

    engine::RectTransform& hint = Place(panel, "QuestionWhoIsIt", {0.5f, 0.0f}, {0.0f, 230.0f}, {960.0f, 250.0f});
    // Just a notice: the panel and its text let taps through. The guess bubble below is a button
    // and does take them.
    Picture(hint, art.Sprite("UI/panel"), vec4(1.0f, 1.0f, 1.0f, 0.92f)).raycastTarget = false;
    Translated(Place(hint.gameObject(), "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {820.0f, 180.0f}),
               "Tap a character to guess", 58, INK);
    uiQuestions.questionWhoIsIt = engine::Ref<engine::SceneObject>(hint.gameObject());

    engine::RectTransform& guess = Place(panel, "QuestionPlayer", {0.5f, 0.0f}, {0.0f, 230.0f}, {900.0f, 220.0f});
    engine::Button& guessButton = ButtonOn(Picture(guess, art.Sprite("UI/speech_bubble")));
    engine::Text& guessText =
        Label(Place(guess.gameObject(), "Text", {0.5f, 0.5f}, {0.0f, 20.0f}, {820.0f, 140.0f}), 72, INK);
    uiQuestions.questionPlayer = engine::Ref<engine::Button>(guessButton);
    uiQuestions.tQuestionPlayer = engine::Ref<engine::Text>(guessText);

    // The player's answer to the challenger, right of the player's card.
    uiQuestions.answerPlayerYes = engine::Ref<engine::Button>(IconButton(
        panel, art, "AnswerYes", {0.5f, 0.0f}, {0.0f, 330.0f}, {320.0f, 160.0f}, "UI/button_green", "UI/icon_yes", "Yes"));
    // Yes spans -160 to 160 and No 190 to 510 across, so they are 30 apart, and Yes stays 50 clear
    // of the player's card, which ends at -210. Move one and the other two need checking.
    uiQuestions.answerPlayerNo = engine::Ref<engine::Button>(IconButton(
        panel, art, "AnswerNo", {0.5f, 0.0f}, {350.0f, 330.0f}, {320.0f, 160.0f}, "UI/button_red", "UI/icon_no", "No"));

    // Grown only while the challenger waits for the player's answer.
    for (const auto& answer : {uiQuestions.answerPlayerYes, uiQuestions.answerPlayerNo}) {
        // Scaled to nothing rather than deactivated, so the buttons remain active objects that a
        // scale animation can bring up.
        answer->transform().SetLocalScale(glm::vec3(0.0f));
    }
    // An empty object: the yes and no buttons are children of the panel and not of this one, so
    // activating it does not show them. It starts inactive, while SelectCharacter below stays
    // active.
    engine::SceneObject& answerPlayer = Stretch(panel, "AnswerPlayer").gameObject();
    answerPlayer.SetActive(false);
    uiQuestions.answerPlayer = engine::Ref<engine::SceneObject>(answerPlayer);
    engine::SceneObject& selectCharacter = Stretch(panel, "SelectCharacter").gameObject();
    uiQuestions.selectCharacter = engine::Ref<engine::SceneObject>(selectCharacter);
    return uiQuestions;
}

MyCard& BuildMyCard(engine::SceneObject& screen, const Art& art) {
    engine::RectTransform& rect = Place(screen, "MyCard", {0.5f, 0.0f}, {-360.0f, 232.0f}, {300.0f, 380.0f});
    // Made first so that it lies under the picture. The picture is 250 by 330 in a 300 by 380
    // card, which leaves 25 of frame on each side.
    Decor(Stretch(rect.gameObject(), "Frame"), art.Sprite("UI/card_frame_normal")).preserveAspect = false;
    engine::ui::Image& picture = Decor(Place(rect.gameObject(), "IMyCard", {0.5f, 0.5f}, {0.0f, 0.0f}, {250.0f, 330.0f}),
                                       art.Sprite("UI/card_back"));
    // Out of sight until the challenger's first question.
    rect.transform().SetLocalScale(glm::vec3(0.0f));
    auto& card = rect.gameObject().AddComponent<MyCard>();
    card.iMyCard = engine::Ref<engine::ui::Image>(picture);
    return card;
}

// ---- the bonuses bar ----

// A bonus's one-line hint.
constexpr vec2 BONUS_HINT_SIZE{440.0f, 70.0f};
// The hints' top right corner from the bar's top right corner.
constexpr vec2 BONUS_HINTS_OFFSET{-10.0f, 430.0f};

// Makes the one button that the bar copies for each bonus: face, count badge, ad mark, name and
// hint strip. It holds nothing particular to one bonus; those values are listed in BuildBonuses.
// The reference returned is to the component, not to the object.
engine::Ref<UIBonusesBonus> BonusTemplate(engine::World& world, const Art& art) {
    constexpr float SIZE = 150.0f;
    engine::SceneObject& object = world.CreateTemplate("Bonus");
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {SIZE, SIZE};
    // No sprite here, since each bonus has its own picture.
    engine::ui::Image& face = Picture(rect, nullptr);
    face.preserveAspect = true;
    auto& bonus = object.AddComponent<UIBonusesBonus>();
    bonus.bt = engine::Ref<engine::Button>(ButtonOn(face));
    engine::RectTransform& badge = Place(object, "Badge", {1.0f, 1.0f}, {-14.0f, -14.0f}, {66.0f, 66.0f});
    Decor(badge, art.Sprite("UI/button_round_blue"));
    bonus.tNumber = engine::Ref<engine::Text>(
        Outlined(Label(Place(badge.gameObject(), "TNumber", {0.5f, 0.5f}, {0.0f, 2.0f}, {60.0f, 56.0f}), 40), 2.0f));
    // Sits on the same corner as the count badge and is slightly larger (70 against 66), so it
    // covers the badge when both are shown. The two are separate objects so that either can be
    // hidden.
    engine::RectTransform& ads = Place(object, "ImageAds", {1.0f, 1.0f}, {-14.0f, -14.0f}, {70.0f, 70.0f});
    Decor(ads, art.Sprite("UI/button_round_yellow"));
    Decor(Place(ads.gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {46.0f, 46.0f}), art.Sprite("UI/icon_ad"));
    bonus.imageAds = engine::Ref<engine::SceneObject>(ads.gameObject());
    engine::Text& name = Outlined(Label(Place(object, "TName", {0.5f, 0.0f}, {0.0f, -18.0f}, {190.0f, 44.0f}), 34), 2.0f);
    // No key is set: the template does not know which bonus a copy will stand for.
    name.gameObject().AddComponent<GameUtils::TranslatedText>();
    bonus.tName = engine::Ref<engine::Text>(name);
    // What the bonus does, on a dark strip ending in the bonus's picture;
    // the bar stands the strips in their own place and shows them.
    engine::RectTransform& hint = Place(object, "Hint", {0.0f, 0.5f}, {-260.0f, 0.0f}, BONUS_HINT_SIZE);
    Decor(hint, art.Sprite("UI/panel"), vec4(0.08f, 0.06f, 0.14f, 0.85f)).preserveAspect = false;
    // ICON is 70 - 12 = 58. Its middle is 10 + 29 = 39 in from the strip's right edge, so the
    // picture covers 372 to 430 of the 440.
    constexpr float ICON = BONUS_HINT_SIZE.y - 12.0f, ICON_RIGHT = 10.0f;
    engine::ui::Image& icon =
        Decor(Place(hint.gameObject(), "IHint", {1.0f, 0.5f}, {-ICON_RIGHT - ICON * 0.5f, 0.0f}, {ICON, ICON}), nullptr);
    icon.preserveAspect = true;
    bonus.iHint = engine::Ref<engine::ui::Image>(icon);
    // The text takes the strip left of the picture, clear of the rounded ends.
    constexpr float TEXT_LEFT = 18.0f, TEXT_WIDTH = BONUS_HINT_SIZE.x - TEXT_LEFT - ICON_RIGHT - ICON - 10.0f;
    // TEXT_WIDTH is 440 - 18 - 10 - 58 - 10 = 344, so the text spans 18 to 362 and stops 10 short
    // of the picture.
    engine::Text& hintText = Label(
        Place(hint.gameObject(), "THint", {0.0f, 0.5f}, {TEXT_LEFT + TEXT_WIDTH * 0.5f, 0.0f}, {TEXT_WIDTH, ICON}), 32);
    hintText.gameObject().AddComponent<GameUtils::TranslatedText>();
    bonus.tHint = engine::Ref<engine::Text>(hintText);
    auto& hintGroup = hint.gameObject().AddComponent<engine::CanvasGroup>();
    // Hidden by its alpha, so the strip stays active. Raycasts have to be off as well, or the
    // unseen strip could catch taps meant for what lies under it.
    hintGroup.alpha = 0.0f;
    hintGroup.interactable = false;
    hintGroup.blocksRaycasts = false;
    bonus.hint = engine::Ref<engine::CanvasGroup>(hintGroup);
    return engine::Ref<UIBonusesBonus>(bonus);
}

// Builds the column of bonuses at the right edge, the hint strips above it and the large picture
// shown when one is taken. UIBonuses and its data manager share the bar's object, and the bar
// refers to the manager.
UIBonuses& BuildBonuses(engine::SceneObject& screen, const Art& art) {
    constexpr float SPACING = 190.0f;
    // Room for three buttons. Each is 150 high and its name reaches 40 below it, which makes up
    // the spacing of 190. A fourth kind needs both factors of 3 changed, here and for the hints.
    engine::RectTransform& bar = Place(screen, "UIBonuses", {1.0f, 0.0f}, {-110.0f, 860.0f}, {180.0f, 3 * SPACING});
    engine::SceneObject& barObject = bar.gameObject();
    auto& bonuses = barObject.AddComponent<UIBonuses>();
    auto& store = barObject.AddComponent<UIBonusesDataManager>();
    bonuses.bonusesDataManager = engine::Ref<UIBonusesDataManager>(store);
    engine::SceneObject& content = Stretch(barObject, "Content").gameObject();
    // The bar builds its buttons when it wakes; the column places them.
    auto& column = content.AddComponent<UIStack>();
    column.spacing = SPACING;
    bonuses.content = engine::Ref<engine::SceneObject>(content);
    // Has no key text, so its badge starts hidden. The InputHint it adds to the bar is picked up
    // again in BuildUIMatch to receive the pad pictures.
    HintBadge(barObject, "PadHint", {0.5f, 1.0f}, {0.0f, 40.0f}, {150.0f, 50.0f}, "", "LB RB");
    // The hints stand one under another above the bar, right of the
    // challenger and under the keys: beside the buttons they would lie on
    // the player's cards, and below the board there is no room for them.
    constexpr float HINT_SPACING = BONUS_HINT_SIZE.y + 10.0f;
    // Place works with the middle of the rect, so half its size is taken off the corner given by
    // BONUS_HINTS_OFFSET: x = -10 - 220 = -230 and y = 430 - 1.5 * 80 = 310. The 240-high rect
    // then spans 190 to 430 above the bar's top.
    engine::RectTransform& hints =
        Place(barObject, "Hints", {1.0f, 1.0f}, {BONUS_HINTS_OFFSET.x - BONUS_HINT_SIZE.x * 0.5f,
                                                 BONUS_HINTS_OFFSET.y - 1.5f * HINT_SPACING},
              {BONUS_HINT_SIZE.x, 3 * HINT_SPACING});
    hints.gameObject().AddComponent<UIStack>().spacing = HINT_SPACING;
    bonuses.hints = engine::Ref<engine::SceneObject>(hints.gameObject());
    bonuses.pfBonus = BonusTemplate(screen.world(), art);
    // The labels are English keys; each button's label follows the language.
    struct Kind {
        const char* key;
        const char* label;
        const char* hint;
    };
    // The key also names the picture: "half" loads "UI/bonus_half", so a new kind needs a picture
    // of that name. The label and hint are translation keys as well as English text.
    const std::array<Kind, 3> kinds{{{"life", "Life", "One more question or guess"},
                                     {"half", "Half", "Half of the characters fall"},
                                     {"reload", "Reload", "New questions"}}};
    // The bar makes its buttons from this list when it wakes, so the list has to be complete by
    // then.
    for (const auto& [key, label, hint] : kinds) {
        UIBonuses::BonusResource resource;
        resource.key = key;
        resource.def = 1;
        resource.imageBt = art.Sprite(std::string("UI/bonus_") + key);
        resource.image = resource.imageBt;
        resource.name = label;
        resource.hint = hint;
        bonuses.bonuses.push_back(resource);
    }
    // A child of the screen, not of the bar, so that BuildUIMatch can bring it forward on its own.
    // It has no picture until a bonus gives it one.
    engine::RectTransform& take = Place(screen, "ITake", {0.5f, 0.5f}, {0.0f, 120.0f}, {420.0f, 420.0f});
    bonuses.iTake = engine::Ref<engine::ui::Image>(Decor(take, nullptr));
    return bonuses;
}

// ---- the rescue offer ----

UIRescue& BuildRescue(engine::SceneObject& screen, const Art& art) {
    // Covers the whole screen, so nothing beside the panel is left open to taps while the offer is
    // up.
    engine::RectTransform& root = Stretch(screen, "UIRescue");
    engine::SceneObject& rescueObject = root.gameObject();
    // The dim backdrop takes every tap: the offer is the only choice left.
    Picture(root, nullptr, DIM);
    engine::RectTransform& panel = Place(rescueObject, "Panel", {0.5f, 0.5f}, {0.0f, 40.0f}, {900.0f, 1100.0f});
    Picture(panel, art.Sprite("UI/panel"));
    engine::SceneObject& panelObject = panel.gameObject();
    engine::RectTransform& ribbon = Place(panelObject, "Ribbon", {0.5f, 1.0f}, {0.0f, -10.0f}, {820.0f, 170.0f});
    Decor(ribbon, art.Sprite("UI/ribbon")).preserveAspect = false;
    Outlined(Translated(Place(ribbon.gameObject(), "Title", {0.5f, 0.5f}, {0.0f, 14.0f},
                              ScreenParts::RibbonTitleSize(ribbon.sizeDelta)),
                        "Second chance?", 70, WHITE, true));
    Translated(Place(panelObject, "Text", {0.5f, 1.0f}, {0.0f, -250.0f}, {780.0f, 130.0f}),
               "Watch an ad to replay the round", 52, INK);

    // Heights in the 1100-high panel, from its bottom: text 785 to 915, gauge 380 to 740, the ad
    // button 165 to 335 and the refusal 50 to 140. There is little room between them, so enlarging
    // one means moving its neighbours.
    engine::RectTransform& gaugeRect = Place(panelObject, "Gauge", {0.5f, 0.5f}, {0.0f, 10.0f}, {360.0f, 360.0f});
    engine::SpritePtr disc = art.Sprite("UI/button_round_green");
    // The same disc twice: a faded one behind and the full-coloured one over it, so the part that
    // the fill gives up still shows as a pale track.
    Decor(Stretch(gaugeRect.gameObject(), "Back"), disc, vec4(0.55f, 0.52f, 0.58f, 0.5f));
    engine::ui::Image& fill = Decor(Stretch(gaugeRect.gameObject(), "Fill"), disc, WHITE);
    fill.type = engine::ui::Image::Type::Filled;
    fill.fillMethod = engine::FillMethod::Radial360;
    fill.fillOrigin = static_cast<int>(engine::ui::Image::Origin360::Top);
    // The fill runs anticlockwise from the top, so as its amount falls from 1 the gap opens at the
    // top and grows clockwise, like a clock hand.
    fill.fillClockwise = false;
    engine::Text& number =
        Outlined(Label(Place(gaugeRect.gameObject(), "TNumber", {0.5f, 0.5f}, {0.0f, 12.0f}, {240.0f, 200.0f}), 170),
                 6.0f);

    auto& rescue = rescueObject.AddComponent<UIRescue>();
    rescue.iGauge = engine::Ref<engine::ui::Image>(fill);
    rescue.tNumber = engine::Ref<engine::Text>(number);
    rescue.bYes = engine::Ref<engine::Button>(IconButton(panelObject, art, "BYes", {0.5f, 0.0f}, {0.0f, 250.0f},
                                                         {620.0f, 170.0f}, "UI/button_green", "UI/icon_ad",
                                                         "Watch ad"));
    engine::RectTransform& noThanks = Place(panelObject, "BNoThanks", {0.5f, 0.0f}, {0.0f, 95.0f}, {420.0f, 90.0f});
    // A clear picture as the touch area: the label takes no taps itself, so without this the words
    // could not be pressed.
    engine::ui::Image& noThanksHit = Picture(noThanks, nullptr, vec4(1.0f, 1.0f, 1.0f, 0.0f));
    rescue.bNoThanks = engine::Ref<engine::Button>(ButtonOn(noThanksHit));
    Translated(Place(noThanks.gameObject(), "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {420.0f, 80.0f}), "No thanks", 46,
               vec4(0.45f, 0.42f, 0.5f, 1.0f));
    // Starts hidden: the panel opens only with a continuation.
    rescueObject.SetActive(false);
    return rescue;
}

}  // namespace

// Prefers the world's own catalogue and falls back on the services facade, also when a catalogue
// exists but has no resources to give. The result may be null, which BuildUIMatch accepts. The
// caller does not own it; in the fallback case the facade's shared pointer holds it.
engine::Resources* SceneResources(const engine::SceneObject& object) {
    if (const auto* catalogue = object.world().FindObjectOfType<ResourcesManager>(true)) {
        if (engine::Resources* resources = catalogue->GetResources()) return resources;
    }
    const GameUtils::PDManager* facade = GameUtils::PDManager::Get();
    return facade && facade->resources ? facade->resources.get() : nullptr;
}

// Creates the screen under `parent` and fills MenuGame's references section by section. Null
// resources are allowed and cost just the pictures. Children are made from back to front, so
// moving a call changes what covers what.
MenuGame& BuildUIMatch(engine::SceneObject& parent, engine::Resources* resources) {
    if (!resources) engine::Log::Warning("In-match screen: no resource folders; drawn without its pictures");
    const Art art(resources);
    engine::SceneObject& screen = parent.CreateChild(MenuGame::SCREEN_NAME);
    screen.AddComponent<engine::Canvas>();
    MenuGame& menuGame = screen.AddComponent<MenuGame>();

    // The top bar's backing: the hall stays behind it, not through it. It
    // reaches just below the round stars, the race gauge and its names.
    engine::RectTransform& bar = Place(screen, "TopBar", {0.5f, 1.0f}, {0.0f, -TOP_BAR_HEIGHT * 0.5f},
                                       {0.0f, TOP_BAR_HEIGHT});
    // Place gave the bar a single anchor point; spreading the anchors along the top edge makes it
    // as wide as the screen. The size and position are then set again, since they now count from
    // the new anchors: zero extra width, and a middle 120 below the top.
    bar.anchorMin = {0.0f, 1.0f};
    bar.anchorMax = {1.0f, 1.0f};
    bar.sizeDelta = {0.0f, TOP_BAR_HEIGHT};
    bar.SetAnchoredPosition({0.0f, -TOP_BAR_HEIGHT * 0.5f});
    Decor(bar, nullptr, TOP_BAR_COLOR).preserveAspect = false;
    menuGame.topBar = engine::Ref<engine::SceneObject>(bar.gameObject());

    // Made after the top bar and before the buttons and texts, so the flash tints what is behind
    // it and leaves the later parts readable.
    engine::RectTransform& flash = Stretch(screen, "IWrongAnswer");
    engine::ui::Image& wrong = Decor(flash, nullptr, FLASH_RED);
    wrong.preserveAspect = false;
    // Starts clear, keeping just the red of FLASH_RED; it stays unseen until its alpha is raised.
    wrong.color.a = 0.0f;
    menuGame.iWrongAnswer = engine::Ref<engine::ui::Image>(wrong);

    menuGame.bBack = engine::Ref<engine::Button>(
        RoundButton(screen, art, "BBack", {0.0f, 1.0f}, {95.0f, -95.0f}, 130.0f, "UI/button_round_red", "UI/icon_quit"));
    // The badge has to exist first, as its InputHint is what the pad picture is attached to. One
    // hint then serves both the keyboard's "Esc" and the pad's B.
    AddPadGlyphs(HintBadge(menuGame.bBack->gameObject(), "KeyHint", {1.0f, 0.0f}, {-6.0f, 10.0f}, {76.0f, 44.0f},
                           "Esc", "B"),
                 resources, {"pad_b"}, {1.0f, 0.0f}, {-6.0f, 14.0f}, 60.0f);
    menuGame.uiSteps = engine::Ref<UISteps>(BuildSteps(screen, art));
    menuGame.gaugeBattle = engine::Ref<UIGaugeBattle>(BuildGauge(screen, art));

    menuGame.bonuses = engine::Ref<UIBonuses>(BuildBonuses(screen, art));
    // Finds the InputHint that HintBadge put on the bar in BuildBonuses; without one, the two
    // shoulder button pictures are skipped.
    if (auto* column = menuGame.bonuses->GetComponent<InputHint>()) {
        AddPadGlyphs(*column, resources, {"pad_lb", "pad_rb"}, {0.5f, 1.0f}, {0.0f, 44.0f}, 60.0f);
    }
    // No settings button in the match: while a pad is in use, Start's picture and the settings icon say what it opens.
    engine::RectTransform& settingsHint = Place(screen, "PadSettingsHint", {0.0f, 1.0f}, {110.0f, -225.0f}, {170.0f, 70.0f});
    // Has no badge or key text, so it carries the pad pictures alone.
    InputHint& startHint = settingsHint.gameObject().AddComponent<InputHint>();
    AddPadGlyphs(startHint, resources, {"pad_start"}, {0.5f, 0.5f}, {-30.0f, 0.0f}, 56.0f);
    // The settings icon is a child of the glyph row, so it shows and hides with it. With no row
    // there is nothing to explain, and the icon is left out.
    if (engine::SceneObject* row = startHint.padGlyphs.get()) {
        Decor(Place(*row, "Icon", {1.0f, 0.5f}, {38.0f, 0.0f}, {60.0f, 60.0f}), art.Sprite("UI/icon_settings"));
    }
    menuGame.uiQuestion = engine::Ref<UIQuestions>(BuildQuestionPanel(screen, art));
    menuGame.myCard = engine::Ref<MyCard>(BuildMyCard(screen, art));
    // Spans -160 to 510 across, in line with the left edge of Yes and the right edge of No. It
    // reaches 210 above the bottom, 40 under those two buttons.
    menuGame.bSkip = engine::Ref<engine::Button>(IconButton(screen, art, "BSkip", {0.5f, 0.0f}, {175.0f, 140.0f},
                                                            {670.0f, 140.0f}, "UI/button_blue", "UI/icon_ad",
                                                            MenuGame::SKIP_KEY));
    // It grows with the yes and no buttons.
    menuGame.bSkip->transform().SetLocalScale(glm::vec3(0.0f));

    // Above the player's card and the answer buttons, the card it points to.
    engine::Text& wrongLine =
        Label(Place(screen, "TWrongAnswer", {0.5f, 0.0f}, {0.0f, 540.0f}, {1000.0f, 130.0f}), 84, WHITE);
    // A width of 6, twice the default, suits the large letters. The line spans 475 to 605 above
    // the bottom, clear of the player's card, which ends at 422, and of the answer buttons, which
    // end at 410.
    Outlined(wrongLine, 6.0f);
    menuGame.tWrongAnswer = engine::Ref<engine::Text>(wrongLine);

    // Centred 330 above the middle of the screen, apart from the wrong-answer line, so the two can
    // be shown together.
    engine::Text& message =
        Label(Place(screen, "TMessage", {0.5f, 0.5f}, {0.0f, 330.0f}, {1000.0f, 200.0f}), 120, WHITE);
    Outlined(message, 6.0f);
    menuGame.tMessage = engine::Ref<engine::Text>(message);

    // The bonus being taken shows over everything but the rescue offer.
    if (menuGame.bonuses && menuGame.bonuses->iTake) menuGame.bonuses->iTake->gameObject().SetSiblingIndex(
        static_cast<int>(screen.childCount()) - 1);
    // Has to be built after the taken bonus was moved to the end: as a newer child it lands behind
    // nothing and covers the whole screen when shown.
    menuGame.rescue = engine::Ref<UIRescue>(BuildRescue(screen, art));

    // Lives on the screen's own object and reaches the buttons through MenuGame, whose references
    // have all been filled in by this point.
    auto& keys = screen.AddComponent<MatchKeys>();
    keys.menuGame = engine::Ref<MenuGame>(menuGame);
    return menuGame;
}

}  // namespace Pendra
