// Pictures of the texts that had to fit better, on the booted game at the
// phone size of 540 x 960 and saved in render_tests/ in the build folder
// (text_*.png) for a person to look at: the home screen's round buttons in
// German, the daily popup's title in four languages, and the question buttons
// in Russian with the pictures of "Eyes open?", "Sad?" and "Smiling?", and
// the house ads in English and Russian. The
// checks are the ones a player makes at a glance: a question's picture stays
// inside its button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/map.h"
#include "interface/menu_game.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "services/ads_manager.h"
#include "services/i18n_manager.h"
#include "services/pd_manager.h"
#include "engine/ui/rect_transform.h"
#include "support/booted_game_pictures.h"

namespace {

using Pendra::GameUtils::PDManager;

class TextPictures : public testing_support::BootedGamePictures {
protected:
    void Language(const std::string& code) { PDManager::Get()->i18nManager->SetLanguage(code); }
    std::string Translated(const std::string& key) { return PDManager::Get()->i18nManager->GetString(key); }
};

TEST_F(TextPictures, HomeScreenInGerman) {
    FirstFrame();
    Language("DE");
    world_->Step();
    Shoot("text_home_DE");
}

TEST_F(TextPictures, DailyPopupTitleInFourLanguages) {
    FirstFrame();
    for (const std::string code : {"EN", "DE", "FR", "RU"}) {
        Language(code);
        game().dailyPopup->Display();
        world_->StepSeconds(1.0f);
        Shoot("text_daily_" + code);
        game().dailyPopup->Hide();
        world_->Step();
    }
}

TEST_F(TextPictures, HouseAdsInEnglishAndRussian) {
    FirstFrame();
    world_->StepSeconds(4.0f);  // the ad formats load
    auto& ads = *PDManager::Get()->adsManager;
    for (const std::string code : {"EN", "RU"}) {
        Language(code);
        ASSERT_TRUE(ads.ShowRewarded([](bool) {}));
        world_->StepSeconds(1.0f);
        Shoot("text_house_ad_" + code);
        ads.network->FinishAndCloseAd();
        world_->StepSeconds(4.0f);
    }
}

struct Offer {
    const char* key;
    const char* picture;
};

TEST_F(TextPictures, QuestionButtonsInRussianKeepTheirWordsAndPictures) {
    FirstFrame();
    game().SetState(Pendra::Game::States::Playing);
    for (int i = 0; i < 300 && !(game().map && game().map->state() == Pendra::Map::States::Answering); ++i) {
        world_->Step();
    }
    ASSERT_TRUE(game().map && game().map->state() == Pendra::Map::States::Answering);
    world_->StepSeconds(0.5f);
    const std::vector<Offer> offers = {{"Wink?", "QuestionSprites/Eyes/wink"},
                                       {"Eyes open?", "QuestionSprites/Eyes/eyesOpen"},
                                       {"Sad?", "QuestionSprites/Mouth/sad"},
                                       {"Smiling?", "QuestionSprites/Mouth/smiling"}};
    for (const std::string code : {"RU", "EN"}) {
        Language(code);
        const auto buttons = game().menuGame->uiQuestion->GetUIQuestionsButton();
        ASSERT_EQ(buttons.size(), offers.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->gameObject().SetActive(true);
            buttons[i]->Init();
            buttons[i]->text()->text = Pendra::GameUtils::I18nManager::ToUpperFirst(Translated(offers[i].key));
            buttons[i]->image->sprite = resources_->Load<engine::Sprite>(offers[i].picture);
            buttons[i]->image->gameObject().SetActive(true);
        }
        world_->StepSeconds(0.3f);
        Shoot("text_questions_" + code);
        // Each picture inside its button's face, with a tenth of the
        // button's height free above and below it.
        for (const auto* button : buttons) {
            const auto outer = button->gameObject().GetComponent<engine::RectTransform>()->GetScreenCorners();
            const auto inner = button->image->gameObject().GetComponent<engine::RectTransform>()->GetScreenCorners();
            const float margin = (outer[2].y - outer[0].y) * 0.1f;
            EXPECT_GE(inner[0].y, outer[0].y + margin) << button->gameObject().name;
            EXPECT_LE(inner[2].y, outer[2].y - margin) << button->gameObject().name;
            EXPECT_GE(inner[0].x, outer[0].x + margin) << button->gameObject().name;
            // Clear of the key hint in the corner and of the question's name.
            for (const char* other : {"KeyHint", "Name"}) {
                const auto* rect = button->gameObject().FindDescendant(other)->GetComponent<engine::RectTransform>();
                const auto beside = rect->GetScreenCorners();
                const bool apart = inner[2].x <= beside[0].x || beside[2].x <= inner[0].x ||
                                   inner[2].y <= beside[0].y || beside[2].y <= inner[0].y;
                EXPECT_TRUE(apart) << button->gameObject().name << ": the picture overlaps " << other;
            }
        }
    }
}

}  // namespace
