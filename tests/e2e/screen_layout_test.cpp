// Every screen of the game, at the phone's two portrait sizes (540 x 960 and
// 1080 x 1920) and in the seven languages, keeps the layout rules a player
// reads at a glance: every shown text and button lies on the screen, a
// text's letters keep a margin from the screen's edges and fit inside their
// own box (measured with the game's real fonts, as the renderer lays them
// out) and a title inside its ribbon's band, and the buttons of one screen
// do not overlap. Each screen is reached
// the way the game reaches it, on the shipped content, headless; one test a
// screen, each over both sizes and every language (reaching the screen costs
// more than checking it fourteen times).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "booted_screens.h"
#include "core/map.h"
#include "engine/ui/ui_render.h"
#include "interface/menu_game.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "progression/gift_element.h"
#include "progression/menu_home.h"
#include "progression/menu_win.h"
#include "progression/pop_up.h"
#include "progression/quit_prompt.h"
#include "progression/ui_keys.h"
#include "progression/ui_keys_data_manager.h"
#include "scene/settings_panel.h"
#include "services/ads_manager.h"
#include "services/gdpr_manager.h"

namespace screens_test {
namespace {

using Pendra::Game;
using Pendra::Map;
using Pendra::GameUtils::PDManager;

struct Size {
    int width;
    int height;
};
const std::vector<Size> SIZES = {{540, 960}, {1080, 1920}};

// Brings a freshly booted game to one screen; false (with a failure) when it cannot.
struct Stop {
    const char* name;
    std::function<bool(BootedScreens&)> reach;
    const char* shows;  // an object shown once the screen is up
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

bool StepUntil(BootedScreens& game, const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds && !done(); t += 1.0f / 30.0f) game.world().Step();
    return done();
}

bool Answering(BootedScreens& game) {
    game.game().SetState(Game::States::Playing);
    return StepUntil(
        game, [&] { return game.game().map && game.game().map->state() == Map::States::Answering; }, 10.0f);
}

void EndMatch(BootedScreens& game, bool won) {
    game.game().map->didWin = won;
    game.game().SetState(Game::States::WillFinish);
    game.game().SetState(Game::States::Finish);
    game.world().StepSeconds(3.0f);
}

const std::vector<Stop> STOPS = {
    {"home", [](BootedScreens&) { return true; }, "MenuHome"},
    {"quit_prompt",
     [](BootedScreens& game) {
         auto* prompt = game.world().world().FindObjectOfType<Pendra::QuitPrompt>(true);
         if (!prompt) return false;
         prompt->Show();
         return true;
     }, "QuitPrompt"},
    {"daily_popup",
     [](BootedScreens& game) {
         game.game().dailyPopup->Display();
         return true;
     }, "DailyPopup"},
    {"settings", [](BootedScreens&) { return Pendra::GameUtils::OpenSettingsPanel(); }, "Settings"},
    {"consent",
     [](BootedScreens&) {
         PDManager::Get()->gdprManager->Show(nullptr);
         return PDManager::Get()->gdprManager->IsShown();
     }, "ConsentScreen"},
    {"collection",
     [](BootedScreens& game) {
         game.game().menuHome->bInventory->Press();
         return true;
     }, "Inventory"},
    {"gift_screen",
     [](BootedScreens& game) {
         // Three keys in hand open the gift screen.
         game.game().uikeys->keyDataManger->AddKeys(Pendra::UIKeysDataManager::MAX_KEY);
         game.game().DisplayKeys();
         return game.game().IsKeysScreenOpen();
     }, "UIKeys"},
    {"gift_screen_opened",
     [](BootedScreens& game) {
         game.game().uikeys->keyDataManger->AddKeys(Pendra::UIKeysDataManager::MAX_KEY);
         game.game().DisplayKeys();
         if (!game.game().IsKeysScreenOpen()) return false;
         // Ordinary boxes: a special character won would leave for the collection.
         int opened = 0;
         for (Pendra::GiftElement* box : game.game().uikeys->GetGifts()) {
             if (box->special() || opened == 3) continue;
             box->GetComponent<engine::Button>()->Press();
             ++opened;
         }
         game.world().StepSeconds(1.0f);
         return opened == 3;
     },
     "UIKeys"},
    {"match_questions", [](BootedScreens& game) { return Answering(game); }, "Questions"},
    {"match_direct_guess",
     [](BootedScreens& game) {
         if (!Answering(game)) return false;
         auto& panel = *game.game().menuGame->uiQuestion;
         panel.questions->SetActive(false);
         panel.questionWhoIsIt->SetActive(true);
         return true;
     }, "QuestionWhoIsIt"},
    {"match_challenger_asks",
     [](BootedScreens& game) {
         if (!Answering(game)) return false;
         game.game().menuGame->uiQuestion->GetUIQuestionsButton().front()->GetComponent<engine::Button>()->Press();
         auto& panel = *game.game().menuGame->uiQuestion;
         // The yes and no buttons grow in for the challenger's question.
         return StepUntil(
             game, [&] { return panel.answerPlayerYes->transform().localScale().x > 0.99f; }, 40.0f);
     }, "AnswerYes"},
    {"rescue",
     [](BootedScreens& game) {
         if (!Answering(game)) return false;
         game.game().menuGame->ShowRescue([](bool) {});
         game.world().StepSeconds(1.0f);
         return true;
     }, "UIRescue"},
    {"win",
     [](BootedScreens& game) {
         if (!Answering(game)) return false;
         EndMatch(game, true);
         return true;
     }, "MenuWin"},
    {"win_coins",
     [](BootedScreens& game) {
         if (!Answering(game)) return false;
         EndMatch(game, true);
         game.game().menuWin->Take();
         game.world().StepSeconds(1.3f);
         return true;
     },
     "MenuWin"},
    {"win_closing_panel",
     [](BootedScreens& game) {
         if (!Answering(game)) return false;
         EndMatch(game, true);
         game.game().menuWin->Take();
         game.world().StepSeconds(4.0f);
         return game.game().menuWin->popUp->gameObject().activeSelf();
     },
     "MenuWin"},
    {"lose",
     [](BootedScreens& game) {
         if (!Answering(game)) return false;
         EndMatch(game, false);
         return true;
     }, "MenuLose"},
    {"house_ad",
     [](BootedScreens& game) {
         game.world().StepSeconds(4.0f);
         return PDManager::Get()->adsManager->ShowRewarded([](bool) {});
     }, "LocalAdOverlay"},
    {"save_warning",
     [](BootedScreens& game) {
         game.settings().refusing = true;
         game.world().Step();
         return game.world().world().Find("SaveWarning") != nullptr;
     }, "SaveWarning"},
};

struct Shown {
    std::string name;
    engine::Canvas* canvas = nullptr;
    glm::vec4 rect{0.0f};  // x0, y0, x1, y1 on the screen
    const engine::SceneObject* object = nullptr;
};

bool Overlap(const glm::vec4& a, const glm::vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

// Grown or shrunk by a tween under way (a panel popping in): its letters are
// laid out again at every step, so only the settled screen is judged.
bool Scaled(const engine::SceneObject& object) {
    // Up to its canvas, which carries the screen's own scale.
    for (const engine::SceneObject* up = &object; up && !up->GetComponent<engine::Canvas>(); up = up->parent()) {
        const glm::vec3 scale = up->transform().localScale();
        if (std::fabs(scale.x - 1.0f) > 0.01f || std::fabs(scale.y - 1.0f) > 0.01f) return true;
    }
    return false;
}

bool IsInside(const engine::SceneObject& object, const engine::SceneObject* ancestor) {
    for (const engine::SceneObject* up = &object; up; up = up->parent()) {
        if (up == ancestor) return true;
    }
    return false;
}

std::string NameOf(const engine::SceneObject& object) {
    return (object.parent() ? object.parent()->name + "/" : std::string()) + object.name;
}

// The drawn ribbon picture under `text`, if its parent is a ribbon: the
// left and right ends of the flat band its folded tails leave free, in
// screen pixels. The tails take 40 of the picture's 128 pixels of height at
// each end, however the picture is stretched.
std::optional<glm::vec2> RibbonBand(const engine::Text& text, const std::vector<engine::UiElement>& elements) {
    const engine::SceneObject* parent = text.gameObject().parent();
    const auto* ribbon = parent ? parent->GetComponent<engine::ui::Image>() : nullptr;
    if (!ribbon || !ribbon->sprite || ribbon->sprite->name != "ribbon") return std::nullopt;
    for (const engine::UiElement& element : elements) {
        if (element.graphic != ribbon) continue;
        std::vector<engine::UiDraw> draws;
        ribbon->AppendDraws(element.place, draws);
        if (draws.empty()) return std::nullopt;
        const auto& corners = std::get<engine::UiQuad>(draws.front()).corners;
        const float tail = (corners[3].y - corners[0].y) * 40.0f / 128.0f;
        return glm::vec2(corners[0].x + tail, corners[1].x - tail);
    }
    return std::nullopt;
}

// Checks what the screen shows now at `size`; the failures name `where`.
void CheckScreen(BootedScreens& game, Size size, const std::string& where) {
    const engine::ScreenSize screen{size.width, size.height};
    engine::ScreenSizeScope scope(screen);
    std::vector<engine::UiElement> elements;
    engine::CollectUi(game.world().world(), screen, elements);
    ASSERT_FALSE(elements.empty()) << where;
    const float width = static_cast<float>(size.width), height = static_cast<float>(size.height);
    // Letters keep this far from the screen's sides: a hundredth of its width.
    const float margin = width * 0.01f;
    std::vector<Shown> buttons;
    std::vector<Shown> inks;  // the letters of each text, screen pixels
    int measured = 0;
    for (const engine::UiElement& element : elements) {
        engine::SceneObject& object = element.graphic->gameObject();
        if (element.group.alpha <= 0.01f) continue;
        auto* rect = object.GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const auto corners = rect->GetScreenCorners();
        const glm::vec4 box{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
        if (box.z - box.x < 1.0f || box.w - box.y < 1.0f) continue;  // shrunk away
        auto* text = dynamic_cast<engine::Text*>(element.graphic);
        auto* button = object.GetComponent<engine::Button>();
        if (!text && !button) continue;
        const std::string name = NameOf(object);
        // A label carried by a thing of the scene (a collection card's
        // nameplate) goes where its thing goes, off the screen's side with it.
        const engine::Canvas* root = engine::Canvas::RootCanvasOf(object);
        const bool carried = root && root->renderMode == engine::Canvas::RenderMode::WorldAnchored;
        EXPECT_TRUE(carried || (box.x >= -0.5f && box.y >= -0.5f && box.z <= width + 0.5f && box.w <= height + 0.5f))
            << where << ": " << name << " leaves the screen (" << box.x << ", " << box.y << ") - (" << box.z << ", "
            << box.w << ")";
        // A backing that closes its screen when tapped lies under the whole screen's buttons.
        const bool backing = box.z - box.x >= width * 0.9f && box.w - box.y >= height * 0.9f;
        if (button && button->interactable && !backing && object.transform().localScale().x > 0.99f &&
            element.graphic == button->targetGraphic.get()) {
            buttons.push_back({name, engine::Canvas::RootCanvasOf(object), box, &object});
        }
        if (!text || text->text.empty() || Scaled(object)) continue;
        std::vector<engine::UiDraw> draws;
        text->AppendDraws(element.place, draws);
        if (draws.empty()) continue;
        const auto placed = platform::gl::PlaceUiText(std::get<engine::UiText>(draws.front()), GameFont());
        if (!placed) continue;
        ++measured;
        EXPECT_TRUE(placed->layout.fits) << where << ": \"" << text->text << "\" does not fit " << name << " at "
                                         << placed->layout.pixelSize << " px";
        const auto ink = InkOf(*placed);
        if (const auto band = RibbonBand(*text, elements); band && ink) {
            EXPECT_TRUE(ink->x0 >= band->x && ink->x1 <= band->y)
                << where << ": \"" << text->text << "\" (" << name << ") is wider than its ribbon's band: x " << ink->x0
                << " to " << ink->x1 << ", band " << band->x << " to " << band->y;
        }
        if (ink) {
            inks.push_back({name + " \"" + text->text + "\"", engine::Canvas::RootCanvasOf(object),
                            {ink->x0, ink->y0, ink->x1, ink->y1}, &object});
            EXPECT_TRUE(carried || (ink->x0 >= margin && ink->x1 <= width - margin && ink->y0 >= 0.0f && ink->y1 <= height))
                << where << ": \"" << text->text << "\" (" << name << ") comes to the screen's edge: x " << ink->x0
                << " to " << ink->x1 << ", y " << ink->y0 << " to " << ink->y1;
        }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            if (buttons[i].canvas != buttons[j].canvas) continue;
            const glm::vec4& a = buttons[i].rect;
            const glm::vec4& b = buttons[j].rect;
            EXPECT_FALSE(Overlap(a, b)) << where << ": " << buttons[i].name << " overlaps " << buttons[j].name;
        }
    }
    EXPECT_GT(measured, 0) << where << ": no text measured";
    // A text is written on its own button or beside the others, never under one.
    for (const Shown& ink : inks) {
        for (const Shown& button : buttons) {
            if (ink.canvas != button.canvas || IsInside(*ink.object, button.object)) continue;
            EXPECT_FALSE(Overlap(ink.rect, button.rect)) << where << ": " << ink.name << " runs under " << button.name;
        }
    }
}

class ScreenLayout : public ::testing::TestWithParam<Stop> {};

TEST_P(ScreenLayout, ShowsEverythingOnScreenAtBothSizesInEveryLanguage) {
    const Stop& stop = GetParam();
    BootedScreens game;
    game.FirstFrame();
    ASSERT_TRUE(stop.reach(game)) << "could not reach " << stop.name;
    game.world().StepSeconds(1.0f);
    ASSERT_TRUE(game.world().world().Find(stop.shows)) << stop.name << ": " << stop.shows << " is not shown";
    for (const std::string& language : LANGUAGES) {
        game.i18n().SetLanguage(language);
        game.world().Step();
        for (const Size size : SIZES) {
            std::ostringstream where;
            where << stop.name << " " << size.width << "x" << size.height << " " << language;
            CheckScreen(game, size, where.str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(STOPS),
                         [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screens_test
