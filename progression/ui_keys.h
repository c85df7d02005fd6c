#pragma once
// The keys and gifts panel: keys found under traps, and the gift boxes they open.

#include <functional>
#include <optional>
#include <vector>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "progression/resource_gift.h"

namespace Pendra {

class GiftElement;

class UIKeys : public engine::ComponentT<UIKeys, PDBehaviour> {
public:
    using GiftHandler = std::function<void(const GiftElement&)>;

    // The panel is open: the match waits and a won character is not handed over.
    bool isOpen = false;

    // Sets who receives the gift of each opened box.
    virtual void InitGifts(GiftHandler handler);
    // Offers `gift` among the boxes that can be won.
    virtual void DisplayBuyGift(const ResourceGift& gift);
    // Opens a gift box: its gift goes to the handler.
    void OpenGift(const GiftElement& gift) const;

    const std::optional<ResourceGift>& offeredGift() const { return _offeredGift; }

private:
    GiftHandler _giftHandler;
    std::optional<ResourceGift> _offeredGift;
};

}  // namespace Pendra
