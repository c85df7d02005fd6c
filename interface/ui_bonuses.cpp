#include "interface/ui_bonuses.h"

#include "core/game.h"
#include "core/game_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "interface/ui_bonuses_bonus.h"
#include "interface/ui_bonuses_data_manager.h"
#include "services/ads_calls.h"

namespace Pendra {

void UIBonuses::Awake() {
    PDBehaviour::Awake();
    if (pfBonus) pfBonus->gameObject().SetActive(false);
    EditorGenerate();
    if (iTake) iTake->gameObject().SetActive(false);
    debugInfinit = false;
}

void UIBonuses::OnEnable() {
    // Shown once per profile: the first turn the bar is up says what each
    // bonus does, and the store remembers once they were up long enough.
    if (bonusesDataManager && !bonusesDataManager->HintsSeen()) ShowHints(true);
}

void UIBonuses::OnDisable() {
    if (_hintsShown) ShowHints(false);
}

void UIBonuses::Update() {
    if (!_hintsShown) return;
    // Only the player's own move counts as a sight of them: before the
    // match starts, or under the gift screen, they wait.
    const std::vector<UIBonusesBonus*> buttons = GetBonuses();
    const bool usable = (!canUse || (!buttons.empty() && canUse(*buttons.front()))) && !(hintsCovered && hintsCovered());
    for (UIBonusesBonus* button : buttons) {
        if (button->hint) button->hint->alpha = usable && !button->resource().hint.empty() ? 1.0f : 0.0f;
    }
    if (!usable) return;
    const bool wasRead = _hintsUpFor >= HINT_READ_TIME;
    _hintsUpFor += engine::Time().deltaTime();
    // Stored as they become read; they stay up for the rest of this turn.
    if (!wasRead && _hintsUpFor >= HINT_READ_TIME && bonusesDataManager) bonusesDataManager->SetHintsSeen();
}

void UIBonuses::ShowHints(bool shown) {
    _hintsShown = shown;
    _hintsUpFor = 0.0f;
    for (UIBonusesBonus* button : GetBonuses()) {
        if (button->hint) button->hint->alpha = 0.0f;
    }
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
        // The hints stand together in their own place, in the buttons' order.
        if (hints && button->hint) button->hint->gameObject().SetParent(hints.get(), false);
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
    for (UIBonusesBonus* button : GetBonuses()) {
        // A hint moved to the hints' place goes with its button.
        if (button->hint && button->hint->gameObject().parent() != &button->gameObject()) {
            engine::DestroyImmediate(&button->hint->gameObject());
        }
        engine::DestroyImmediate(&button->gameObject());
    }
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

void UIBonuses::AddBonus(const std::string& key, int number, const std::string& reason) {
    if (!bonusesDataManager) {
        engine::Log::Error("UIBonuses: no bonus store; " + std::to_string(number) + " " + key + " lost");
        return;
    }
    bonusesDataManager->AddBonus(key, number, reason);
    for (const UIBonusesBonus* button : GetBonuses()) button->UpdateIHM();
}

void UIBonuses::Press(UIBonusesBonus& bonus) {
    const std::string key = bonus.resource().key;
    const int count = GetBonus(key);
    if (action && (count > 0 || debugInfinit)) {
        if (_taking || (canUse && !canUse(bonus))) return;
        ActivateBonus(bonus);
        return;
    }
    if (count > 0 || adsNumberRewards <= 0 || _refilling) return;
    _refilling = true;
    AdsCalls::ShowRewarded([self = engine::Ref<UIBonuses>(this), key](bool done) {
        UIBonuses* bar = self.get();
        if (!bar) return;
        bar->_refilling = false;
        if (done) bar->AddBonus(key, ADS_REWARD, "ad");
    });
}

void UIBonuses::ActivateBonus(UIBonusesBonus& bonus) {
    const std::string key = bonus.resource().key;
    // Spent at the press, so the count shown is what is left at once, and
    // only a use really spent is given back.
    const bool spent = GetBonus(key) > 0 && bonusesDataManager;
    if (spent) bonusesDataManager->ConsumeBonus(key);
    bonus.UpdateIHM();
    _taking = true;
    const engine::Ref<UIBonusesBonus> taken(&bonus);
    const engine::Ref<UIBonuses> self(this);
    auto apply = [self, taken, key, spent] {
        UIBonuses* bar = self.get();
        if (!bar) return;
        bar->_taking = false;
        UIBonusesBonus* button = taken.get();
        const bool applied = button && bar->action && bar->action(*button);
        if (!applied) {
            engine::Log::Info("UIBonuses: the bonus " + key + " came after the player's turn; given back");
            if (spent) bar->AddBonus(key, 1, "refund");
        } else {
            GameServices::PlaySound(SOUND_BONUS, 1.0f);
        }
        if (!bar->iTake) return;
        bar->iTake->DOFade(0.0f, TAKE_FADE_TIME).OnComplete([self] {
            if (self && self->iTake) self->iTake->gameObject().SetActive(false);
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
