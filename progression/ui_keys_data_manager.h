#pragma once
// The keys the player holds, 0 to MAX_KEY: one more per key found under a
// trap, one less per gift box opened, back to three after a watched ad.

#include "engine/core/scene_object.h"
#include "services/a_data_manager.h"

namespace Pendra {

class UIKeysDataManager : public engine::ComponentT<UIKeysDataManager, ADataManager> {
public:
    static constexpr const char* PREFIX = "UIKeys";
    static constexpr int VERSION = 1;
    static constexpr int MAX_KEY = 3;
    static constexpr const char* KEYS = "KEYS";

    UIKeysDataManager();

    int GetKeys() const;
    // The same for the key indicators, which show it every frame: read from
    // the settings store again only when the store may have changed.
    int GetKeysShown() const;
    // One more key; never above MAX_KEY.
    void AddKey();
    // `nb` more keys (fewer when negative), kept within 0 and MAX_KEY.
    void AddKeys(int nb);
    // One key fewer; never below 0.
    void RemoveKey();

private:
    void Store(int count);

    mutable PolledInt _keysShown;
};

}  // namespace Pendra
