/*
 * Builds a centred row of key slots, one for each key the player can hold. A slot is a dim key
 * picture with a hidden bright copy stretched over it, so lighting a slot only means activating
 * its child.
 */
#include "scene/keys_indicator.h"

#include "progression/ui_keys_data_manager.h"

namespace Pendra {

using namespace ScreenParts;

engine::SceneObject& BuildKeysIndicator(engine::SceneObject& parent, const Art& art, const std::string& name,
                                        glm::vec2 anchor, glm::vec2 position, float slotSize) {
    constexpr int SLOTS = UIKeysDataManager::MAX_KEY;
    const float gap = slotSize * 0.12f;
    const float width = SLOTS * slotSize + (SLOTS - 1) * gap;
    engine::RectTransform& row = Place(parent, name, anchor, position, {width, slotSize});
    const engine::SpritePtr key = art.Sprite("UI/key");
    for (int i = 0; i < SLOTS; ++i) {
        // Centre of slot i, measured from the row's centre. With three slots of 84 the gap is
        // 10.08 and the width 272.16, giving -94.08, 0 and 94.08.
        const float x = -width * 0.5f + slotSize * 0.5f + static_cast<float>(i) * (slotSize + gap);
        engine::RectTransform& slot =
            Place(row.gameObject(), "Slot" + std::to_string(i), {0.5f, 0.5f}, {x, 0.0f}, {slotSize, slotSize});
        Decor(slot, key, glm::vec4(0.08f, 0.06f, 0.12f, 0.55f));
        Decor(Stretch(slot.gameObject(), "Lit"), key, GOLD).gameObject().SetActive(false);
    }
    return row.gameObject();
}

}  // namespace Pendra
