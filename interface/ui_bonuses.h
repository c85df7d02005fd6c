#pragma once
// The bonuses bar of the match: one-shot helps "life", "half" and "reload".
// A bonus with a count is taken with a short animation, spent and applied; an
// empty one can be refilled by two with a rewarded advertisement.

#include <functional>
#include <string>
#include <vector>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class UIBonusesBonus;
class UIBonusesDataManager;

class UIBonuses : public engine::ComponentT<UIBonuses, PDBehaviour> {
public:
    struct BonusResource {
        std::string key;
        // Count given on the very first run.
        int def = 1;
        engine::SpritePtr imageBt;
        // Large picture shown while the bonus is taken.
        engine::SpritePtr image;
        // Label under the button, shown as is.
        std::string name;
        // What the bonus does, in one line, shown beside it the first time
        // the bar is seen (a translation key).
        std::string hint;
    };

    inline static const std::string SOUND_BONUS = "uibonuses-bonus";
    static constexpr float TAKE_SCALE_TIME = 0.5f;
    static constexpr float TAKE_FADE_TIME = 0.3f;
    // How many bonuses a watched advertisement gives.
    static constexpr int ADS_REWARD = 2;

    // Lets a bonus be used at 0; off in play.
    bool debugInfinit = false;
    // The ad offer for an empty bonus exists only while this is above 0.
    int adsNumberRewards = 2;
    std::vector<BonusResource> bonuses;
    engine::Ref<UIBonusesDataManager> bonusesDataManager;
    engine::Ref<engine::SceneObject> content;
    // Where the buttons' hints stand, one under another in the bar's order,
    // when the scene gives them a place of their own (clear of the board);
    // without it each hint stays where its button's template put it.
    engine::Ref<engine::SceneObject> hints;
    engine::Ref<UIBonusesBonus> pfBonus;
    engine::Ref<engine::ui::Image> iTake;
    // Applies a taken bonus; installed by the game HUD. False when the match
    // could not take it (the player's move was over): the use is given back.
    std::function<bool(UIBonusesBonus&)> action;
    // Whether a bonus can be used now; installed by the game HUD. Without it
    // a bonus can always be taken.
    std::function<bool(const UIBonusesBonus&)> canUse;
    // A panel lies over the bar (the rescue offer): the hints wait under it.
    std::function<bool()> hintsCovered;

    // `number` more of `key`; every button is refreshed. `reason` names the
    // source in the trace.
    void AddBonus(const std::string& key, int number, const std::string& reason = "gift");
    // The stored count of `key`; 0 without a store.
    int GetBonus(const std::string& key) const;
    void ActivateBonus(UIBonusesBonus& bonus);
    // Every button under `content`, inactive ones included.
    std::vector<UIBonusesBonus*> GetBonuses() const;
    void SetInteractable(bool interactable) const;
    void EditorGenerate();
    void EditorClear();
    void Clear();

    // A button was pressed.
    void Press(UIBonusesBonus& bonus);
    // A bonus is being taken: its use is spent and waits for the animation.
    bool IsTaking() const { return _taking; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // While the hints are up, the time they were read for counts every frame.
    bool WouldActNow() const override { return _hintsShown; }
    // The hints count as read, and are stored so, once they were up this
    // long during the player's move (a turn cut shorter shows them again).
    static constexpr float HINT_READ_TIME = 1.5f;
    // The hints beside the buttons are up: the bar's first sight.
    bool HintsShown() const { return _hintsShown; }

private:
    void ShowHints(bool shown);

    // One bonus at a time: a tap during the take animation is no second use.
    bool _taking = false;
    // A refill ad was asked for and has not answered yet.
    bool _refilling = false;
    bool _hintsShown = false;
    float _hintsUpFor = 0.0f;
};

}  // namespace Pendra
