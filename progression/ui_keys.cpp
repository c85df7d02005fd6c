#include "progression/ui_keys.h"

#include "engine/core/log.h"
#include "progression/gift_element.h"

namespace Pendra {

void UIKeys::InitGifts(GiftHandler handler) { _giftHandler = std::move(handler); }

void UIKeys::DisplayBuyGift(const ResourceGift& gift) { _offeredGift = gift; }

void UIKeys::OpenGift(const GiftElement& gift) const {
    if (!_giftHandler) {
        engine::Log::Error("UIKeys: a gift was opened before anyone receives gifts");
        return;
    }
    _giftHandler(gift);
}

}  // namespace Pendra
