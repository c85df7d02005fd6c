#pragma once
// One gift box of the keys panel, holding the gift it gives when opened.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "progression/resource_gift.h"

namespace Pendra {

class GiftElement : public engine::ComponentT<GiftElement, PDBehaviour> {
public:
    ResourceGift giftResource;
};

}  // namespace Pendra
