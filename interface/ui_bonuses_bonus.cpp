/*
 * Dresses one bonus button from its resource and shows its count, read from the store through the
 * owning bar. The bar sets the resource and itself on the button before activating it, since
 * OnEnable needs both to seed the count. Later enables, and the bar's calls after a count changes,
 * read the store again.
 */
#include "interface/ui_bonuses_bonus.h"

#include "interface/ui_bonuses_data_manager.h"
#include "services/translated_text.h"

namespace Pendra {

namespace {
const glm::vec4 OPAQUE_WHITE{1.0f, 1.0f, 1.0f, 1.0f};
}

void UIBonusesBonus::Awake() { PDBehaviour::Awake(); }

bool UIBonusesBonus::CanRefresh() const {
    return !_resource.key.empty() && uiBonuses && uiBonuses->bonusesDataManager;
}

void UIBonusesBonus::OnEnable() {
    if (!CanRefresh()) return;
    // The very first run starts with the configured count of each bonus.
    if (!_initialised) {
        // Only spares repeat calls; InitBonus itself leaves a stored count alone.
        _initialised = true;
        uiBonuses->bonusesDataManager->InitBonus(_resource.key, _resource.def);
    }
    UpdateIHM();
}

void UIBonusesBonus::Start() {
    if (bt) {
        if (auto* picture = bt->GetComponent<engine::ui::Image>()) {
            picture->sprite = _resource.imageBt;
            picture->color = OPAQUE_WHITE;
        }
    }
    if (tName) {
        tName->text = _resource.name;
        // A label the scene made translatable follows the player's language.
        if (auto* translated = tName->GetComponent<GameUtils::TranslatedText>()) translated->SetKey(_resource.name);
    }
    if (tHint) {
        tHint->text = _resource.hint;
        if (auto* translated = tHint->GetComponent<GameUtils::TranslatedText>()) translated->SetKey(_resource.hint);
    }
    if (iHint) iHint->sprite = _resource.imageBt;
    UpdateIHM();
}

void UIBonusesBonus::UpdateIHM() const {
    if (!CanRefresh()) return;
    const int c = uiBonuses->bonusesDataManager->GetBonus(_resource.key);
    // With adsNumberRewards at 2, a count of 0 swaps the number for the icon; with it at 0, the
    // number shows 0.
    const bool offerAd = c == 0 && uiBonuses->adsNumberRewards > 0;
    if (imageAds) imageAds->SetActive(offerAd);
    if (tNumber) {
        tNumber->gameObject().SetActive(!offerAd);
        tNumber->text = std::to_string(c);
    }
}

}  // namespace Pendra
