/*
 * Decides at a start whether the daily popup is due, builds its day slots and shows or hides its
 * screen. Display asks CanDisplay first, and that call counts today in the day store; only then
 * may Init read the day number to tell past, current and future slots apart. The slots do their
 * own unlocking in DailyPopupCharacter::Init, so building them has lasting effects beyond the
 * display.
 */
#include "progression/daily_popup.h"

#include <algorithm>

#include "core/utils.h"
#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "progression/daily_popup_character.h"
#include "progression/daily_popup_data_manager.h"
#include "progression/inventory_data_manager.h"
#include "progression/resources_manager.h"
#include "services/translated_text.h"

namespace Pendra {

void DailyPopup::Awake() {
    PDBehaviour::Awake();
    if (!bThanks) return;
    // The listener holds a reference and tests it, so a click after the popup is gone does
    // nothing.
    bThanks->onClick.AddListener([self = engine::Ref<DailyPopup>(this)] {
        if (self) self->Hide();
    });
}

// A store wired in the scene wins; otherwise one is made on first use and kept, so later calls
// share it. The popup keeps ownership.
DailyPopupDataManager* DailyPopup::Days() {
    if (dailyPopupDataManager) return dailyPopupDataManager.get();
    if (!_ownDays) _ownDays = std::make_shared<DailyPopupDataManager>();
    return _ownDays.get();
}

bool DailyPopup::CanDisplay() {
    DailyPopupDataManager& days = *Days();
    // AddDay answers true only once per date, so its first answer is kept; asking again would turn
    // a new day into an old one.
    if (!_newDay) _newDay = days.AddDay();
    // The first start counts day 0, giving -1 and no character. The second counted day gives 0,
    // "Baby", and the eighth gives 6, "Bango".
    const int today = days.GetDay() - 1;
    const int pictures =
        RESOURCESMANAGER ? static_cast<int>(RESOURCESMANAGER->dailyCharacterSprites.size()) : 0;
    const int names = static_cast<int>(DailyPopupCharacter::DAILY_CHARACTER_NAME.size());
    if (today >= 0 && today < pictures && today < names) {
        const InventoryDataManager cards;
        const bool locked =
            !cards.IsCardUnlocked(DailyPopupCharacter::DAILY_CHARACTER_NAME[static_cast<std::size_t>(today)]);
        return *_newDay || locked;
    }
    return *_newDay;
}

void DailyPopup::Display() {
    if (!CanDisplay()) return;
    Utils::SetScreenShown(*this, SCREEN_NAME, true);
    // The slots are built once per start; showing the popup again re-shows them.
    if (!_built) Init();
    isDisplayed = true;
}

void DailyPopup::Hide() {
    isDisplayed = false;
    Utils::SetScreenShown(*this, SCREEN_NAME, false);
}

void DailyPopup::Init() {
    // Set before the checks below, so a build that fails is not tried again by a later Display.
    _built = true;
    const int unlockDay = Days()->GetDay() - 1;
    if (!RESOURCESMANAGER) {
        engine::Log::Error("Daily popup: no resource catalogue for the daily pictures; no slots shown");
    } else if (!pfCharacter || !container) {
        engine::Log::Error("Daily popup: no slot template or container in the scene; no slots shown");
    } else {
        const auto& pictures = RESOURCESMANAGER->dailyCharacterSprites;
        for (std::size_t d = 0; d < pictures.size(); ++d) {
            engine::SceneObject* slot = engine::Instantiate(pfCharacter, container.get());
            if (!slot) continue;
            slot->SetActive(true);
            PlaceSlot(*slot, static_cast<int>(d), static_cast<int>(pictures.size()));
            if (auto* character = slot->GetComponent<DailyPopupCharacter>()) {
                character->Init(static_cast<int>(d), pictures[d], unlockDay);
            } else {
                engine::Log::Error("Daily popup: the slot template has no DailyPopupCharacter");
            }
        }
    }
    const int slots = static_cast<int>(GetDailyPopupCharacter().size());
    // The first day gives nothing yet: the popup says when the first comes.
    if (tComeBack) tComeBack->gameObject().SetActive(unlockDay < slots - 1);
    // Outside the slots there is no character to give: before the first one, or from unlockDay 7
    // on with 7 slots.
    if ((unlockDay < 0 || unlockDay >= slots) && tThanks) {
        if (auto* translated = tThanks->GetComponent<GameUtils::TranslatedText>()) {
            translated->SetKey(NO_CHARACTER_LABEL);
        } else {
            tThanks->text = NO_CHARACTER_LABEL;
        }
    }
}

// Rows are centred one by one, so a shorter last row sits in the middle. With 7 slots, 4 per row
// and a spacing of 230 x 330, slot 0 lands at (-345, 165); slot 5 is second of 3 in row 1 and
// lands at (0, -165).
void DailyPopup::PlaceSlot(engine::SceneObject& slot, int index, int count) const {
    auto* rect = slot.GetComponent<engine::RectTransform>();
    if (!rect) return;
    // Keeps the divisions below from dividing by zero.
    const int perRow = std::max(1, slotsPerRow);
    const int rows = (count + perRow - 1) / perRow;
    const int row = index / perRow;
    const int inRow = std::min(perRow, count - row * perRow);
    const float x = (static_cast<float>(index % perRow) - static_cast<float>(inRow - 1) * 0.5f) * slotSpacing.x;
    const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * slotSpacing.y;
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->SetAnchoredPosition({x, y});
}

std::vector<DailyPopupCharacter*> DailyPopup::GetDailyPopupCharacter() const {
    return gameObject().GetComponentsInChildren<DailyPopupCharacter>(true);
}

}  // namespace Pendra
