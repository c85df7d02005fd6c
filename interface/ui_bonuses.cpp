#include "interface/ui_bonuses.h"

#include "core/game.h"
#include "core/game_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "interface/ads_calls.h"
#include "interface/ui_bonuses_bonus.h"
#include "interface/ui_bonuses_data_manager.h"

namespace Pendra {

void UIBonuses::Awake() {
    PDBehaviour::Awake();
    if (pfBonus) pfBonus->gameObject().SetActive(false);
    EditorGenerate();
    if (iTake) iTake->gameObject().SetActive(false);
    debugInfinit = false;
}

void UIBonuses::EditorGenerate() {
    if (!pfBonus || !content) {
        engine::Log::Error("UIBonuses " + gameObject().name + ": no button template or content to build the bar");
        return;
    }
    pfBonus->gameObject().SetActive(false);
    Clear();
    for (const BonusResource& resource : bonuses) {
        UIBonusesBonus* button = engine::Instantiate(pfBonus, content.get());
        if (!button) continue;
        button->SetResource(resource);
        button->uiBonuses = engine::Ref<UIBonuses>(this);
        button->gameObject().name = "Bonus " + resource.key;
        button->gameObject().SetActive(true);
        if (button->bt) {
            const engine::Ref<UIBonusesBonus> pressed(button);
            button->bt->onClick.AddListener([this, pressed] {
                // Built after the game gave its buttons their click, so it clicks itself.
                GameServices::PlaySound(Game::BUTTON_SOUND, 1.0f);
                if (UIBonusesBonus* b = pressed.get()) Press(*b);
            });
        }
    }
}

void UIBonuses::EditorClear() { Clear(); }

void UIBonuses::Clear() {
    for (UIBonusesBonus* button : GetBonuses()) engine::DestroyImmediate(&button->gameObject());
}

std::vector<UIBonusesBonus*> UIBonuses::GetBonuses() const {
    if (!content) return {};
    return content->GetComponentsInChildren<UIBonusesBonus>(true);
}

void UIBonuses::SetInteractable(bool interactable) const {
    for (UIBonusesBonus* button : GetBonuses()) {
        if (button->bt) button->bt->interactable = interactable;
    }
}

int UIBonuses::GetBonus(const std::string& key) const {
    return bonusesDataManager ? bonusesDataManager->GetBonus(key) : 0;
}

void UIBonuses::AddBonus(const std::string& key, int number) {
    if (!bonusesDataManager) {
        engine::Log::Error("UIBonuses: no bonus store; " + std::to_string(number) + " " + key + " lost");
        return;
    }
    bonusesDataManager->AddBonus(key, number);
    for (const UIBonusesBonus* button : GetBonuses()) button->UpdateIHM();
}

void UIBonuses::Press(UIBonusesBonus& bonus) {
    const std::string key = bonus.resource().key;
    const int count = GetBonus(key);
    if (action && (count > 0 || debugInfinit)) {
        ActivateBonus(bonus);
        return;
    }
    if (count > 0 || adsNumberRewards <= 0) return;
    AdsCalls::ShowRewarded([self = engine::Ref<UIBonuses>(this), key](bool done) {
        if (!done) return;
        if (UIBonuses* bar = self.get()) bar->AddBonus(key, ADS_REWARD);
    });
}

void UIBonuses::ActivateBonus(UIBonusesBonus& bonus) {
    const engine::Ref<UIBonusesBonus> taken(&bonus);
    auto apply = [this, taken] {
        UIBonusesBonus* button = taken.get();
        if (!button) return;
        if (bonusesDataManager) bonusesDataManager->ConsumeBonus(button->resource().key);
        button->UpdateIHM();
        if (action) action(*button);
        GameServices::PlaySound(SOUND_BONUS, 1.0f);
        if (!iTake) return;
        iTake->DOFade(0.0f, TAKE_FADE_TIME).OnComplete([this] {
            if (iTake) iTake->gameObject().SetActive(false);
        });
    };
    if (!iTake) {
        apply();
        return;
    }
    iTake->gameObject().SetActive(true);
    iTake->sprite = bonus.resource().image;
    iTake->transform().SetLocalScale(glm::vec3(0.0f));
    iTake->color.a = 1.0f;
    iTake->transform().DOScale(glm::vec3(1.0f), TAKE_SCALE_TIME).SetEase(engine::Ease::OutBack).OnComplete(apply);
}

}  // namespace Pendra
