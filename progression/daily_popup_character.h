#pragma once
// One day's slot of the daily popup: its label, its picture and the day's
// character. A past day is shown dimmed and its card stored; today's slot
// pulses and hands its character to the game; a future day stays faded.

#include <array>
#include <string>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class Character;

class DailyPopupCharacter : public engine::ComponentT<DailyPopupCharacter, PDBehaviour> {
public:
    // The seven daily characters, in day order.
    inline static const std::array<std::string, 7> DAILY_CHARACTER_NAME{"Baby", "Dalia", "Wolf", "Grrr",
                                                                        "Meow", "Crow",  "Bango"};
    static constexpr const char* DAY_KEY = "Day {0}";
    static constexpr float FADE_TIME = 0.1f;
    static constexpr float FUTURE_ALPHA = 0.3f;
    static constexpr float PULSE_SCALE = 1.1f;
    static constexpr float PULSE_TIME = 1.0f;
    inline static const glm::vec4 PAST_COLOR{0.6f, 0.6f, 0.6f, 0.6f};
    inline static const glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
    inline static const glm::vec4 BLACK{0.0f, 0.0f, 0.0f, 1.0f};

    engine::Ref<engine::Text> dayText;
    engine::Ref<engine::ui::Image> image;

    // Fills the slot of `day` (0 = Day 1) with `sprite`; `unlockDay` is today's slot.
    void Init(int day, const engine::SpritePtr& sprite, int unlockDay);

    const engine::Ref<Character>& character() const { return _character; }
    // Whether the slot's character owns its card in the collection's store.
    bool IsUnlock() const;

private:
    // A past day: shown dimmed, its card stored at once.
    void IsUnlocked();
    // Today: shown pulsing, its character handed to the game.
    void Unlock();
    void ShowDay(int day) const;
    void FadeAll(float alpha, std::function<void()> done = {}) const;

    engine::Ref<Character> _character;
};

}  // namespace Pendra
