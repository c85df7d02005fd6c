/*
 * Fills one slot of the daily popup and carries out what its day calls for. Init finds the day's
 * character first, because the branches that follow use it: a past day stores the card directly,
 * today's passes the character to the game, and a future day is only faded. The looks are changed
 * through FadeAll, whose tweens finish after the call has returned.
 */
#include "progression/daily_popup_character.h"

#include "core/character.h"
#include "core/game.h"
#include "engine/core/engine.h"
#include "progression/inventory_data_manager.h"
#include "progression/resources_manager.h"
#include "services/translated_text.h"

namespace Pendra {

void DailyPopupCharacter::Init(int day, const engine::SpritePtr& sprite, int unlockDay) {
    // The slots follow the list of pictures, which may be longer than the 7 names; an extra slot
    // still shows its label and picture.
    const bool named = day >= 0 && day < static_cast<int>(DAILY_CHARACTER_NAME.size());
    if (!named) {
        engine::Log::Error("Daily popup: no daily character for the slot of day " + std::to_string(day + 1));
    } else if (RESOURCESMANAGER) {
        _character = RESOURCESMANAGER->GetCharacterByName(DAILY_CHARACTER_NAME[static_cast<std::size_t>(day)]);
        if (!_character) {
            engine::Log::Error("Daily popup: the catalogue has no character named " +
                               DAILY_CHARACTER_NAME[static_cast<std::size_t>(day)]);
        }
    }
    ShowDay(day);
    if (image) image->sprite = sprite;

    // With unlockDay 2, slots 0 and 1 are past, slot 2 is today's and the later ones are to come.
    // An unlockDay of -1 leaves all of them faded.
    if (day < unlockDay) {
        IsUnlocked();
    } else if (day == unlockDay) {
        Unlock();
    } else {
        FadeAll(FUTURE_ALPHA);
        if (dayText) dayText->color = BLACK;
    }
}

void DailyPopupCharacter::ShowDay(int day) const {
    if (!dayText) return;
    const std::string number = std::to_string(day + 1);
    if (auto* translated = dayText->GetComponent<GameUtils::TranslatedText>()) {
        translated->SetKey(DAY_KEY, {number});
    } else {
        dayText->text = "Day " + number;
    }
}

// `done` hangs on the last graphic's tween only, which is enough because all of them take
// FADE_TIME. With no tween to wait for, it runs at once.
void DailyPopupCharacter::FadeAll(float alpha, std::function<void()> done) const {
    engine::Tween last;
    for (engine::Graphic* graphic : gameObject().GetComponentsInChildren<engine::Graphic>(true)) {
        last = graphic->DOFade(alpha, FADE_TIME);
    }
    if (done) {
        if (last) {
            last.OnComplete(std::move(done));
        } else {
            done();
        }
    }
}

// The card is stored whenever a past slot is built, so a character whose day went by is still
// unlocked.
void DailyPopupCharacter::IsUnlocked() {
    gameObject().SetActive(true);
    if (_character) {
        InventoryDataManager cards;
        cards.UnlockCard(_character->characterName);
    }
    if (dayText) dayText->color = WHITE;
    // The grey goes on once the slot has faded in, so a past day ends dimmed.
    const engine::Ref<DailyPopupCharacter> self(this);
    // PAST_COLOR has an alpha of 0.6, which the fade to 1 would overwrite if it were set earlier.
    // The reference is tested because the slot may be gone by then.
    FadeAll(1.0f, [self] {
        if (!self) return;
        if (self->image) {
            self->image->color = PAST_COLOR;
            // The image behind the label, if the label's parent has one, is dimmed along with the
            // picture.
            if (engine::SceneObject* back = self->dayText ? self->dayText->gameObject().parent() : nullptr) {
                if (auto* behind = back->GetComponent<engine::ui::Image>()) behind->color = PAST_COLOR;
            }
        }
    });
}

// The card is not stored here; the character is only handed to the game. Until it is stored,
// DailyPopup::CanDisplay keeps finding it locked.
void DailyPopupCharacter::Unlock() {
    gameObject().SetActive(true);
    FadeAll(1.0f);
    if (dayText) dayText->color = WHITE;
    if (image) {
        // -1 repeats without end, and Yoyo plays each second pass backwards, so the picture swells
        // to 1.1 and shrinks again.
        image->transform()
            .DOScale(PULSE_SCALE, PULSE_TIME)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    if (!_character) return;
    if (GAME) {
        GAME->UnlockCharacter(_character);
    } else {
        engine::Log::Error("Daily popup: no game to hand today's character to");
    }
}

// Asks the store on each call; a slot that found no character counts as locked.
bool DailyPopupCharacter::IsUnlock() const {
    if (!_character) return false;
    const InventoryDataManager cards;
    return cards.IsCardUnlocked(_character->characterName);
}

}  // namespace Pendra
